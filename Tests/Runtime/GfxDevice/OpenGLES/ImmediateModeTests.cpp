#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

using ImmediateMode = GLES20DeviceTest;

TEST_F(ImmediateMode, LongBatchesAreCutAtAPrimitiveBoundary) {
  GLCallRecorder recorder;
  Device().ImmediateBegin(kPrimitiveTriangles);
  for (int i = 0; i < 3000; ++i)
    Device().ImmediateVertex(static_cast<float>(i % 3), 0, 0);
  Device().ImmediateEnd();
  std::vector<int64_t> counts;
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "DrawArrays") counts.push_back(call.args[2]);
  EXPECT_EQ(counts, (std::vector<int64_t>{2046, 954}));
  EXPECT_EQ(Device().GetFrameStats().GetCounters().triangles, 1000);
}

TEST_F(ImmediateMode, ColoursAreClampedAndTruncated) {
  ClearBackBuffer(0, 0, 1, 1);
  DrawFullScreenTriangle(Device(), 1.5f, 0.5f, -1.0f, 1.0f);
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{255, 127, 0, 255}));
}

TEST_F(ImmediateMode, AnEmptyBatchIssuesNothing) {
  GLCallRecorder recorder;
  Device().ImmediateBegin(kPrimitiveTriangles);
  Device().ImmediateEnd();
  EXPECT_TRUE(recorder.Calls().empty());
}

TEST_F(ImmediateMode, QuadsDrawTwoTrianglesEach) {
  ClearBackBuffer(0, 0, 0, 1);
  GLCallRecorder recorder;
  Device().ImmediateBegin(kPrimitiveQuads);
  Device().ImmediateColor(1, 1, 1, 1);
  for (float x : {-1.0f, 0.0f}) {
    Device().ImmediateVertex(x, -1, 0);
    Device().ImmediateVertex(x + 1, -1, 0);
    Device().ImmediateVertex(x + 1, 1, 0);
    Device().ImmediateVertex(x, 1, 0);
  }
  Device().ImmediateEnd();
  ASSERT_EQ(recorder.Count("DrawElements", GL_TRIANGLES), 1);
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "DrawElements") {
      EXPECT_EQ(call.args[1], 12);
    }
  EXPECT_EQ(Device().GetFrameStats().GetCounters().triangles, 4);
  EXPECT_EQ(ReadPixel(10, 32)[0], 255);
  EXPECT_EQ(ReadPixel(50, 32)[0], 255);
}

TEST_F(ImmediateMode, TexCoordUnitsAreChecked) {
  LogCapture log;
  Device().ImmediateTexCoord(8, 0, 0, 0);
  EXPECT_TRUE(log.Contains("Invalid unit for texcoord"));
  Device().ImmediateTexCoord(-1, 0, 0, 0);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ImmediateMode, ShapesDrawThroughImmediateMode) {
  ClearBackBuffer(0, 0, 0, 1);
  Device().SetColor(std::array<float, 4>{0, 1, 0, 1}.data());
  Device().ImmediateShape(0, 0, 0, 0.5f, 1);
  EXPECT_EQ(ReadPixel(32, 32)[1], 255);
  EXPECT_EQ(ReadPixel(1, 1)[1], 0);
}

}  // namespace
