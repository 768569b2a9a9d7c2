#include <gtest/gtest.h>

#include <array>

#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetsTestSupport.h"
#include "Tests/Support/GLTestDevice.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

// An OpenGL ES program (both stages in the vertex slot) that paints the _Color property.
const char* const kColorShader = R"(Shader "Test/MaterialColor" {
  Properties { _Color ("Color", Color) = (1, 0, 0, 1) }
  SubShader { Pass {
    Cull Off ZTest Always ZWrite Off
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  } }
})";

// The shader assets on the shared OpenGL ES 2 device: shaders parse for it, the error shader included.
class MaterialGLTest : public GLES20DeviceTest {
 protected:
  void SetUp() override {
    GLES20DeviceTest::SetUp();
    assets.SetUp();
  }
  void TearDown() override {
    assets.TearDown();
    GLES20DeviceTest::TearDown();
  }

  // Activates the material's first pass and fills the target with a quad.
  Pixel DrawWith(Material& material) {
    ClearBackBuffer(0, 0, 0, 1);
    EXPECT_NE(material.SetPass(0, 0), nullptr);
    Device().ImmediateBegin(kPrimitiveQuads);
    Device().ImmediateVertex(-1, -1, 0);
    Device().ImmediateVertex(1, -1, 0);
    Device().ImmediateVertex(1, 1, 0);
    Device().ImmediateVertex(-1, 1, 0);
    Device().ImmediateEnd();
    return ReadPixel(kTestDisplaySize / 2, kTestDisplaySize / 2);
  }

  ShaderAssetsEnvironment assets;
};

TEST_F(MaterialGLTest, AMaterialDrawsItsDefaultThenItsNewColour) {
  Shader* shader = MakeShader(kColorShader);
  ASSERT_TRUE(shader->IsSupported());
  Material& material = *Material::CreateMaterial(shader, 0);
  EXPECT_EQ(DrawWith(material), (Pixel{255, 0, 0, 255}));
  material.SetColor(FastPropertyName("_Color").index, ColorRGBAf(0, 1, 0, 1));
  EXPECT_EQ(DrawWith(material), (Pixel{0, 255, 0, 255}));  // the cached pass reads the live value
}

TEST_F(MaterialGLTest, AMaterialWithoutShaderDrawsMagenta) {
  EXPECT_EQ(DrawWith(*Material::CreateObjectFromCode()), (Pixel{255, 0, 255, 255}));
}

}  // namespace
