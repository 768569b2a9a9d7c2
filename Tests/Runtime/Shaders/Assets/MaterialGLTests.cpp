#include <gtest/gtest.h>

#include <array>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetsTestSupport.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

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

  // Activates the material's first pass and fills the target.
  Pixel DrawWith(Material& material) {
    ClearBackBuffer(0, 0, 0, 1);
    EXPECT_NE(material.SetPass(0, 0), nullptr);
    DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
    return ReadPixel(kTestDisplaySize / 2, kTestDisplaySize / 2);
  }

  ShaderAssetsEnvironment assets;
};

TEST_F(MaterialGLTest, AMaterialDrawsItsDefaultThenItsNewColour) {
  Shader* shader = MakeShader(kPaintColorShader);
  ASSERT_TRUE(shader->IsSupported());
  Material& material = *Material::CreateMaterial(shader, 0);
  EXPECT_EQ(DrawWith(material), (Pixel{255, 0, 0, 255}));
  material.SetColor(FastPropertyName("_Color").index, ColorRGBAf(0, 1, 0, 1));
  EXPECT_EQ(DrawWith(material), (Pixel{0, 255, 0, 255}));  // the cached pass reads the live value
}

// Samples the cube property towards +X, the first face.
const char* const kCubeSampleShader = R"(Shader "Test/Cube" {
  Properties { _Cube ("Cube", Cube) = "" {} }
  SubShader { Pass {
    Cull Off ZTest Always ZWrite Off
    Program "vp" { SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform samplerCube _Cube;
void main() { gl_FragColor = textureCube(_Cube, vec3(1.0, 0.0, 0.0)); }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
  } }
})";

TEST_F(MaterialGLTest, ACubePropertySamplesItsCubemapOrTheDefaultCube) {
  InitializeBuiltinTextures();  // the default textures a missing one binds
  Shader* shader = MakeShader(kCubeSampleShader);
  ASSERT_TRUE(shader->IsSupported());
  Material& material = *Material::CreateMaterial(shader, 0);
  EXPECT_EQ(DrawWith(material), (Pixel{128, 128, 128, 128}));

  auto* cube = static_cast<Cubemap*>(Object::Produce(ClassID::Cubemap, 0, kMemTexture, kCreateObjectDefault));
  ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6));
  const ColorRGBAf faceColors[6] = {{0, 1, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1},
                                    {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}};
  for (int face = 0; face < 6; ++face)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        cube->SetPixel(face, x, y, faceColors[face]);
  cube->Apply(false, false);
  material.SetTexture(FastPropertyName("_Cube").index, cube);
  EXPECT_EQ(DrawWith(material), (Pixel{0, 255, 0, 255}));
  Object::DestroySingleObject(cube);
  CleanupBuiltinTextures();
}

TEST_F(MaterialGLTest, AMaterialWithoutShaderDrawsMagenta) {
  EXPECT_EQ(DrawWith(*Material::CreateObjectFromCode()), (Pixel{255, 0, 255, 255}));
}

}  // namespace
