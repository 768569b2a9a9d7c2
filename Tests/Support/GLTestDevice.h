#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Runtime/GfxDevice/GraphicsCaps.h"

class GfxDeviceGLES20;

// The OpenGL ES 2 device every GL test of a process shares: Mesa's software renderer on a headless 64×64
// display, made on first use and destroyed when the tests end.
constexpr int kTestDisplaySize = 64;
GfxDeviceGLES20& GetTestGLES20Device();

// A test on the shared device, which starts from a known state: the device installed and its cached state
// forgotten, the back buffer as target with a full viewport, identity transforms, no program, no fog.
// The capability record is restored after each test, so a test may fake the driver and detect again.
class GLES20DeviceTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  GfxDeviceGLES20& Device() { return *m_Device; }
  // Clears the back buffer to a colour (and depth 1).
  void ClearBackBuffer(float r, float g, float b, float a);
  // One pixel of the current target, RGBA.
  std::array<uint8_t, 4> ReadPixel(int x, int y);

 private:
  GfxDeviceGLES20* m_Device = nullptr;
  DeviceCaps m_SavedCaps;
};
