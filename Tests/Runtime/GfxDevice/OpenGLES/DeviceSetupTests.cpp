#include <gtest/gtest.h>

#include "Platform/GLES/MainDisplay.h"
#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/Setup/GfxDeviceSetup.h"
#include "Runtime/Platform/SystemInfo.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

TEST(DeviceSetup, CreationFlagsByRendererAndMachine) {
  struct Case {
    RendererKind renderer;
    int request, processors;
    bool interactive;
    int flags;
  };
  const Case cases[] = {{kRendererMetal, 0, 4, true, 5},  {kRendererMetal, 0, 4, false, 4},
                        {kRendererGLES20, 0, 1, true, 4}, {kRendererGLES20, 1, 1, false, 5},
                        {kRendererGLES20, 2, 4, true, 4}, {RendererKind(1), 2, 4, true, 0},
                        {RendererKind(1), 1, 4, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.renderer << " request " << c.request);
    EXPECT_EQ(ComputeGfxDeviceCreationFlags(c.renderer, c.request, c.processors, c.interactive), c.flags);
  }
  EXPECT_EQ(RendererForRenderingApi(2), kRendererGLES20);
  EXPECT_EQ(RendererForRenderingApi(3), kRendererGLES30);
  EXPECT_EQ(RendererForRenderingApi(4), kRendererMetal);
  EXPECT_EQ(RendererForRenderingApi(7), kRendererNull);
}

TEST(DeviceSetup, NoDeviceForAnUnknownChoice) {
  SelectHeadlessRenderingAPI(7);
  EXPECT_FALSE(InitializeGfxDevice());
  EXPECT_FALSE(IsGfxDevice());
  EXPECT_EQ(GetGfxDevice().GetRenderer(), kRendererNull);
  SelectHeadlessRenderingAPI(2);
}

// The player's start-up path: the shell chose OpenGL ES 2, the device is created, draws and presents.
TEST(DeviceSetup, StartUpCreatesTheDeviceThatDrawsHeadless) {
  GetTestGLES20Device();  // the process's display and context
  SelectHeadlessRenderingAPI(2);
  ASSERT_TRUE(InitializeGfxDevice());
  GfxDevice& device = GetGfxDevice();
  EXPECT_EQ(device.GetRenderer(), kRendererGLES20);
  EXPECT_EQ(GetRenderManager().GetWindowRect().width, static_cast<float>(kTestDisplaySize));
  EXPECT_EQ(GetDeviceCaps().hasImageEffects, SystemInfo::GetPhysicalMemoryMB() >= 450);
  device.BeginFrame();
  Matrix4x4f identity;
  identity.SetIdentity();
  device.SetProjectionMatrix(identity);
  device.SetViewMatrix(identity.m_Data);
  device.SetViewport(0, 0, kTestDisplaySize, kTestDisplaySize);
  DrawFullScreenTriangle(device, 0, 0, 1, 1);
  uint8_t pixel[4] = {};
  device.CaptureScreenshot(8, 8, 1, 1, pixel);
  EXPECT_EQ(pixel[2], 255);
  device.EndFrame();
  const int presented = GetPresentedFrameCount();
  device.PresentFrame();
  EXPECT_EQ(GetPresentedFrameCount(), presented + 1);
  SetGfxDevice(nullptr);
  delete &device;
}

// On request the start-up makes a client that owns the real device: the device is the executing one while
// the client lives, draws what it is sent (on the worker thread when threaded) and goes with the client.
TEST(DeviceSetup, AClientOwnsTheDeviceItCreates) {
  GfxDevice& shared = GetTestGLES20Device();
  for (const int flags : {int{kGfxCreateThreaded}, 0}) {
    SCOPED_TRACE(flags);
    LogCapture log;
    GfxDevice* device = CreateClientGfxDevice(kRendererGLES20, flags, 64 * 1024);
    ASSERT_NE(device, nullptr);
    const bool threaded = flags == kGfxCreateThreaded;
    EXPECT_TRUE(
        log.Contains(threaded ? "creating device client; threaded=1" : "creating device client; threaded=0"));
    EXPECT_EQ(GetGfxThreadingMode(), threaded ? 1 : 2);
    EXPECT_EQ(device->KeepsFrameStats(), threaded);
    EXPECT_NE(&GetRealGfxDevice(), device);
    EXPECT_EQ(GetRealGfxDevice().GetRenderer(), kRendererGLES20);
    Matrix4x4f identity;
    identity.SetIdentity();
    device->SetProjectionMatrix(identity);
    device->SetViewMatrix(identity.m_Data);
    device->SetViewport(0, 0, kTestDisplaySize, kTestDisplaySize);
    DrawFullScreenTriangle(*device, 0, 1, 0, 1);
    uint8_t pixel[4] = {};
    EXPECT_TRUE(device->CaptureScreenshot(8, 8, 1, 1, pixel));
    EXPECT_EQ(pixel[1], 255);
    delete device;
    EXPECT_EQ(&GetRealGfxDevice(), &GetGfxDevice());
  }
  shared.InvalidateState();

  // Refused: a device in another process, a threaded client without its worker, a renderer that cannot be
  // made (the threading mode goes back to none).
  LogCapture log;
  EXPECT_EQ(CreateClientGfxDevice(kRendererGLES20, kGfxCreateOutOfProcess), nullptr);
  EXPECT_EQ(CreateClientGfxDevice(kRendererGLES20, kGfxCreateThreaded | kGfxCreateNoWorkerThread), nullptr);
  EXPECT_TRUE(log.Contains("not supported"));
  EXPECT_EQ(CreateClientGfxDevice(kRendererNull, kGfxCreateThreaded), nullptr);
  EXPECT_EQ(GetGfxThreadingMode(), 0);
}

}  // namespace
