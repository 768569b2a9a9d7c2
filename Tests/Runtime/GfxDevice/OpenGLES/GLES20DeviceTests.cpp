#include <gtest/gtest.h>

#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

using DeviceState = GLES20DeviceTest;

TEST_F(DeviceState, ClearsAndReadsBackPixels) {
  ClearBackBuffer(1.0f, 0.0f, 0.0f, 1.0f);
  const auto pixel = ReadPixel(10, 10);
  EXPECT_EQ(pixel, (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

TEST_F(DeviceState, ImmediateTriangleWithFixedFunctionColor) {
  ClearBackBuffer(0.0f, 0.0f, 0.0f, 1.0f);
  Device().ImmediateBegin(kPrimitiveTriangles);
  Device().ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
  Device().ImmediateVertex(-1.0f, -1.0f, 0.0f);
  Device().ImmediateVertex(3.0f, -1.0f, 0.0f);
  Device().ImmediateVertex(-1.0f, 3.0f, 0.0f);
  Device().ImmediateEnd();
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

}  // namespace
