#include "Tests/Support/GLES3TestDevice.h"

#include <stdlib.h>

#include "Platform/GLES/MainDisplay.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/Setup/GfxDeviceSetup.h"

namespace {

GfxDeviceGLES30* g_Device = nullptr;

class SharedDeviceEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    SetGfxDevice(nullptr);
    delete g_Device;
    g_Device = nullptr;
  }
};

}  // namespace

GfxDeviceGLES30& GetTestGLES30Device() {
  if (g_Device == nullptr) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    SelectHeadlessRenderingAPI(3);
    SetHeadlessDisplaySize(kGLES3TestDisplaySize, kGLES3TestDisplaySize);
    InstallHeadlessRenderingShell();
    if (InitializeGfxDevice()) {
      g_Device = static_cast<GfxDeviceGLES30*>(&GetRealGfxDevice());
      testing::AddGlobalTestEnvironment(new SharedDeviceEnvironment());
    }
  }
  return *g_Device;
}

void GLES30DeviceTest::SetUp() {
  m_Device = &GetTestGLES30Device();
  ASSERT_NE(m_Device, nullptr);
  m_Device->AcquireThreadOwnership();
  m_SavedCaps = GetDeviceCaps();
  SetGfxDevice(m_Device);
  m_Device->InvalidateState();
  m_Device->ResetFrameStats();
  TargetBackBuffer();
  RebindActiveFramebuffer();
  m_Device->SetViewport(0, 0, kGLES3TestDisplaySize, kGLES3TestDisplaySize);
  Matrix4x4f identity;
  identity.SetIdentity();
  m_Device->SetProjectionMatrix(identity);
  m_Device->SetViewMatrix(identity.m_Data);
  m_Device->SetWorldMatrix(identity.m_Data);
  m_Device->DisableFog();
  GpuProgram* noPrograms[6] = {};
  const GpuParamTable* noParams[6] = {};
  const uint8_t* noValues[6] = {};
  m_Device->SetShadersThreadable(nullptr, noPrograms, noParams, noValues);
}

void GLES30DeviceTest::TearDown() {
  GetDeviceCaps() = m_SavedCaps;
  SetGfxDevice(nullptr);
}

void GLES30DeviceTest::TargetBackBuffer() {
  RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
  m_Device->SetRenderTargets(1, &color, m_Device->GetBackBufferDepthSurface(), 0, -1);
}

void GLES30DeviceTest::RebindActiveFramebuffer() {
  if (FramebufferGLES30* active = m_Device->GetActiveFramebuffer()) GfxDeviceGLES30::BindFramebuffer(*active);
}

void GLES30DeviceTest::ClearTarget(float r, float g, float b, float a) {
  const float color[4] = {r, g, b, a};
  m_Device->Clear(kClearColor | kClearDepth, color, 1.0f, 0);
}

std::array<uint8_t, 4> GLES30DeviceTest::ReadPixel(int x, int y) {
  std::array<uint8_t, 4> pixel{};
  gGL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}
