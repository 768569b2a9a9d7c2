#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsCaps.h"

class GfxDeviceGLES30;

// The OpenGL ES 3 device every GL test of an OpenGL ES 3 process shares: made by the engine's start-up
// (InitializeGfxDevice with the shell's API 3) on Mesa's software renderer, a headless 64×64 display whose
// framebuffer is installed as the default framebuffer, destroyed when the tests end.
constexpr int kGLES3TestDisplaySize = 64;
GfxDeviceGLES30& GetTestGLES30Device();

// A test on the shared device, from a known state: the device installed, its cached state forgotten, the
// back buffer as target with a full viewport, identity transforms, no program, no fog. The capability
// record is restored after each test, so a test may fake the driver and detect again.
class GLES30DeviceTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  GfxDeviceGLES30& Device() { return *m_Device; }
  void TargetBackBuffer();
  // Binds the device's active framebuffer again after a test bound one of its own.
  void RebindActiveFramebuffer();
  void ClearTarget(float r, float g, float b, float a);
  // One pixel of the current target, RGBA.
  std::array<uint8_t, 4> ReadPixel(int x, int y);

 private:
  GfxDeviceGLES30* m_Device = nullptr;
  DeviceCaps m_SavedCaps;
};
