#include <gtest/gtest.h>

#include <array>

#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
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

TEST_F(MaterialGLTest, AMaterialWithoutShaderDrawsMagenta) {
  EXPECT_EQ(DrawWith(*Material::CreateObjectFromCode()), (Pixel{255, 0, 255, 255}));
}

}  // namespace
