// Grab passes on the OpenGL ES 2 device of Mesa's software renderer: what was rendered lands in a temporary
// render texture that becomes a global shader texture, once per name until the camera's render ends.
#include <gtest/gtest.h>

#include <array>

#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Textures/GrabTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/TexEnv.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Tests/Support/GLTestDevice.h"

namespace {

// A camera covering the whole 64 × 64 back buffer, its projection marked by a translation.
bool WholeScreenCamera(GrabCamera& camera) {
  const auto side = static_cast<float>(kTestDisplaySize);
  camera.screenViewport = Rectf(0, 0, side, side);
  camera.pixelRect = camera.screenViewport;
  camera.projection.SetIdentity();
  camera.projection.Get(0, 3) = 0.25f;
  return true;
}

class GrabTexturesTest : public GLES20DeviceTest {
 protected:
  void SetUp() override {
    GLES20DeviceTest::SetUp();
    CreateRenderTexturePool();
    SetGrabCameraSource(&WholeScreenCamera);
    ShaderKit::InstallGrabPassFunction(&GrabIntoGlobalTexture);
  }
  void TearDown() override {
    ReleaseGrabTextures();
    GetRenderTexturePool()->ReleaseAll();
    DestroyRenderTexturePool();
    SetGrabCameraSource(nullptr);
    GLES20DeviceTest::TearDown();
  }

  // Applies a grab pass of the name ("" for the unnamed one) as a shader would.
  static void Grab(const char* name) {
    auto* pass = new ShaderKit::Pass(ShaderKit::Pass::kGrab);
    if (name[0] != '\0') pass->SetGrabTextureName(FastPropertyName(name).index);
    EXPECT_EQ(pass->ApplyPass(0, nullptr, nullptr), nullptr);
    pass->Release();
  }

  static const ShaderKit::TexEnv* GlobalSlot(const char* name) {
    return ShaderKit::GetGlobalPropertySheet().FindTexEnv(FastPropertyName(name).index);
  }

  // The centre pixel of the texture bound under the global name.
  std::array<uint8_t, 4> GrabbedPixel(const char* name) {
    RenderTexture::SetActive(static_cast<RenderTexture*>(GlobalSlot(name)->GetUserOf()));
    Device().ApplyPendingRenderTarget();
    const std::array<uint8_t, 4> pixel = ReadPixel(kTestDisplaySize / 2, kTestDisplaySize / 2);
    RenderTexture::SetActive(nullptr);
    return pixel;
  }
};

TEST_F(GrabTexturesTest, AGrabBindsWhatWasRenderedAsAGlobalTexture) {
  ClearBackBuffer(1, 0, 0, 1);
  Grab("");
  const ShaderKit::TexEnv* slot = GlobalSlot("_GrabTexture");
  ASSERT_NE(slot, nullptr);
  auto* grabbed = static_cast<RenderTexture*>(slot->GetUserOf());
  ASSERT_NE(grabbed, nullptr);
  EXPECT_EQ(slot->GetTextureID(), grabbed->GetTextureID());
  EXPECT_EQ(grabbed->GetWidth(), kTestDisplaySize);
  EXPECT_EQ(slot->GetTexGen(), 3);
  // bias × projection: OpenGL's clip space keeps y up; the projection's translation is halved.
  const Matrix4x4f& matrix = slot->GetMatrix();
  EXPECT_EQ((std::array<float, 5>{matrix.Get(0, 0), matrix.Get(1, 1), matrix.Get(2, 2), matrix.Get(0, 3),
                                  matrix.Get(1, 3)}),
            (std::array<float, 5>{0.5f, 0.5f, 0.5f, 0.625f, 0.5f}));
  EXPECT_EQ(GrabbedPixel("_GrabTexture"), (std::array<uint8_t, 4>{255, 0, 0, 255}));

  // Every unnamed grab takes the texture anew (here the one it just gave back).
  ClearBackBuffer(0, 1, 0, 1);
  Grab("");
  EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 1u);
  EXPECT_EQ(GrabbedPixel("_GrabTexture"), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST_F(GrabTexturesTest, ANameIsGrabbedOnceUntilTheCameraRenderEnds) {
  ClearBackBuffer(1, 0, 0, 1);
  Grab("_GrabFirst");
  ClearBackBuffer(0, 1, 0, 1);
  Grab("_GrabFirst");
  EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 1u);
  Grab("_GrabSecond");
  EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 2u);
  struct Case {
    const char* name;
    std::array<uint8_t, 4> pixel;
  };
  for (const Case& c : {Case{"_GrabFirst", {255, 0, 0, 255}}, Case{"_GrabSecond", {0, 255, 0, 255}}})
    EXPECT_EQ(GrabbedPixel(c.name), c.pixel) << c.name;

  ReleaseGrabTextures();
  EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 0u);
  EXPECT_EQ(GetRenderTexturePool()->GetFreeCount(), 2u);
  Grab("_GrabFirst");  // a new camera render grabs again
  EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 1u);
}

TEST_F(GrabTexturesTest, WithoutACameraAGrabDoesNothing) {
  SetGrabCameraSource(nullptr);
  Grab("_GrabWithoutCamera");
  EXPECT_EQ(GlobalSlot("_GrabWithoutCamera"), nullptr);
  EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), 0u);
}

}  // namespace
