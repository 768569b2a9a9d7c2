#include "Tests/Support/GLTestDevice.h"

#include <stdlib.h>

#include "Platform/GLES/MainDisplay.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

GfxDeviceGLES20* g_Device = nullptr;

// Destroys the shared device after the last test, while the engine's memory manager still runs.
class SharedDeviceEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    SetGfxDevice(nullptr);
    delete g_Device;
    g_Device = nullptr;
  }
};

}  // namespace

GfxDeviceGLES20& GetTestGLES20Device() {
  if (g_Device == nullptr) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    SelectHeadlessRenderingAPI(2);
    SetHeadlessDisplaySize(kTestDisplaySize, kTestDisplaySize);
    InstallHeadlessRenderingShell();
    g_Device = CreateGLES20GfxDevice();
    if (g_Device != nullptr) testing::AddGlobalTestEnvironment(new SharedDeviceEnvironment());
  }
  return *g_Device;
}

void GLES20DeviceTest::SetUp() {
  m_Device = &GetTestGLES20Device();
  ASSERT_NE(m_Device, nullptr);
  m_SavedCaps = GetDeviceCaps();
  SetGfxDevice(m_Device);
  m_Device->InvalidateState();
  m_Device->ResetFrameStats();
  RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
  m_Device->SetRenderTargets(1, &color, m_Device->GetBackBufferDepthSurface(), 0, -1);
  m_Device->SetViewport(0, 0, kTestDisplaySize, kTestDisplaySize);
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

void GLES20DeviceTest::TearDown() {
  GetDeviceCaps() = m_SavedCaps;
  SetGfxDevice(nullptr);
}

void GLES20DeviceTest::ClearBackBuffer(float r, float g, float b, float a) {
  const float color[4] = {r, g, b, a};
  m_Device->Clear(kClearColor | kClearDepth, color, 1.0f, 0);
}

std::array<uint8_t, 4> GLES20DeviceTest::ReadPixel(int x, int y) {
  std::array<uint8_t, 4> pixel{};
  gGL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}
