#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/Threaded/GfxClientObjects.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr uint32_t kWorkerRing = 64 * 1024;
constexpr int kSize = kTestDisplaySize;

using Pixels = std::vector<uint8_t>;

// One worker on its own thread over a small ring, driving the shared test device.
class ThreadedWorkerTest : public GLES20DeviceTest {
 protected:
  void SetUp() override {
    GLES20DeviceTest::SetUp();
    m_Ring.Create(ThreadedStreamBuffer::kModeThreaded, kWorkerRing);
    m_Worker.Start(&Device(), true);
  }
  void TearDown() override {
    if (!m_ShutDown) m_Worker.Shutdown(m_Writer);
    GLES20DeviceTest::TearDown();
  }

  template <class T>
  void Command(GfxCommandId id, const T& payload) {
    m_Writer.WriteCommand(id);
    m_Writer.WriteValue(payload);
  }
  void Command(GfxCommandId id) { m_Writer.WriteCommand(id); }

  Pixels CaptureThreaded() {
    Pixels pixels(kSize * kSize * 4);
    uint32_t result = 0;
    Command(kGfxCmd_CaptureScreenshot, GfxCmdScreenshot{0, 0, kSize, kSize, GfxStream::ToWord(pixels.data()),
                                                        GfxStream::ToWord(&result)});
    m_Writer.Submit();
    m_Worker.WaitForCompletion();
    EXPECT_EQ(1u, result);
    return pixels;
  }

  ThreadedStreamBuffer m_Ring;
  GfxCommandWriter m_Writer{&m_Ring};
  GfxDeviceWorker m_Worker{&m_Ring};
  bool m_ShutDown = false;
};

BlendStateDesc AdditiveBlend() {
  BlendStateDesc desc;
  desc.srcBlend = kBlendOne;
  desc.dstBlend = kBlendOne;
  return desc;
}

// A scene of clears, scissor, state objects and immediate-mode geometry, called on the device directly.
Pixels DrawSceneDirect(GfxDevice& device) {
  const float red[4] = {1, 0, 0, 1};
  const float green[4] = {0, 1, 0, 1};
  device.SetViewport(0, 0, kSize, kSize);
  device.Clear(kClearColor | kClearDepth, red, 1.0f, 0);
  device.SetScissorRect(0, 0, kSize / 2, kSize / 2);
  device.Clear(kClearColor, green, 1.0f, 0);
  device.DisableScissor();
  device.SetBlendState(device.CreateBlendState(AdditiveBlend()), 0.0f);
  device.ImmediateBegin(kPrimitiveTriangles);
  device.ImmediateColor(0, 0, 1, 1);
  device.ImmediateVertex(-1, -1, 0);
  device.ImmediateVertex(1, -1, 0);
  device.ImmediateVertex(1, 1, 0);
  device.ImmediateEnd();
  device.SetBlendState(device.CreateBlendState(BlendStateDesc()), 0.0f);
  Pixels pixels(kSize * kSize * 4);
  EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
  return pixels;
}

TEST_F(ThreadedWorkerTest, SceneThroughTheRingMatchesTheDirectDevice) {
  ClientDeviceBlendState additive{{AdditiveBlend()}};
  ClientDeviceBlendState opaque{};
  Command(kGfxCmd_SetViewport, GfxCmdRect{0, 0, kSize, kSize});
  Command(kGfxCmd_Clear, GfxCmdClear{kClearColor | kClearDepth, {1, 0, 0, 1}, 1.0f, 0});
  m_Writer.Submit();
  Command(kGfxCmd_SetScissorRect, GfxCmdRect{0, 0, kSize / 2, kSize / 2});
  Command(kGfxCmd_Clear, GfxCmdClear{kClearColor, {0, 1, 0, 1}, 1.0f, 0});
  m_Writer.Submit();
  Command(kGfxCmd_DisableScissor);
  Command(kGfxCmd_CreateBlendState, GfxStream::ToWord(&additive));
  Command(kGfxCmd_CreateBlendState, GfxStream::ToWord(&opaque));
  m_Writer.Submit();
  Command(kGfxCmd_SetBlendState, GfxStream::ToWord(&additive));
  m_Writer.WriteValue(0.0f);
  Command(kGfxCmd_ImmediateBegin, int32_t{kPrimitiveTriangles});
  Command(kGfxCmd_ImmediateColor, std::array<float, 4>{0, 0, 1, 1});
  for (const auto& vertex : {std::array<float, 3>{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}) {
    Command(kGfxCmd_ImmediateVertex, vertex);
    m_Writer.Submit();
  }
  Command(kGfxCmd_ImmediateEnd);
  Command(kGfxCmd_SetBlendState, GfxStream::ToWord(&opaque));
  m_Writer.WriteValue(0.0f);
  const Pixels threaded = CaptureThreaded();
  m_Worker.Shutdown(m_Writer);
  m_ShutDown = true;

  EXPECT_NE(nullptr, additive.real);
  const Pixels direct = DrawSceneDirect(Device());
  EXPECT_EQ(direct, threaded);
  // Both halves of the scene show: the scissored corner is green plus blue, the far one red.
  const size_t corner = 0;
  const size_t opposite = ((kSize - 1) * kSize + 1) * 4;
  EXPECT_EQ((std::vector<uint8_t>{0, 255, 255, 255}),
            Pixels(direct.begin() + corner, direct.begin() + corner + 4));
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}),
            Pixels(direct.begin() + opposite, direct.begin() + opposite + 4));
}

// Texels reach the device whole whether the block travels in-line (up to half the ring) or streamed.
TEST_F(ThreadedWorkerTest, TextureUploadsInLineAndStreamed) {
  struct Case {
    int size;
    uint8_t texel[4];
  };
  const Case cases[] = {{16, {10, 200, 30, 255}},
                        {128, {250, 20, 90, 255}}};  // 1 KiB in-line; 64 KiB streamed
  std::vector<GfxTextureId> textures;
  for (const Case& c : cases) {
    std::vector<uint8_t> texels(static_cast<size_t>(c.size) * c.size * 4);
    for (size_t i = 0; i < texels.size(); ++i)
      texels[i] = c.texel[i % 4];
    const GfxTextureId texture = Device().CreateTextureID();
    textures.push_back(texture);
    constexpr int kRGBA32 = 4;
    const auto dataSize = static_cast<uint32_t>(texels.size());
    Command(kGfxCmd_UploadTexture2D,
            GfxCmdUploadTexture2D{texture, static_cast<int32_t>(TextureDimension::Dim2D), dataSize, c.size,
                                  c.size, kRGBA32, 1, 0, 0, 0, 0});
    m_Writer.WriteDataPayload(texels.data(), dataSize);
    Command(kGfxCmd_SetTextureParams, GfxCmdSetTextureParams{texture,
                                                             static_cast<int32_t>(TextureDimension::Dim2D),
                                                             static_cast<int32_t>(FilterModeKind::Point),
                                                             1,
                                                             1,
                                                             0,
                                                             {},
                                                             0});
    m_Writer.Submit();
  }
  Command(kGfxCmd_FinishRendering);
  m_Writer.Submit();
  m_Worker.WaitForCompletion();
  m_Worker.Shutdown(m_Writer);
  m_ShutDown = true;

  for (size_t i = 0; i < textures.size(); ++i) {
    SetSingleTextureStage(Device(), textures[i], kCombineReplaceTexture, kCombineReplaceTexture);
    DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
    const auto pixel = ReadPixel(kSize / 2, kSize / 2);
    EXPECT_EQ(0, std::memcmp(pixel.data(), cases[i].texel, 4)) << cases[i].size;
    Device().DeleteTexture(textures[i]);
  }
  UseNoTextureStages(Device());
}

// Presents pace frames: only a present that asks for it posts the present signal, and the last presented
// frame follows the count the client sent.
TEST_F(ThreadedWorkerTest, PresentsSignalOnlyWhenAsked) {
  Command(kGfxCmd_BeginFrame);
  Command(kGfxCmd_PresentFrame, GfxCmdPresent{1, 0, {}, 1});
  m_Writer.Submit();
  m_Worker.WaitForPresent();
  Command(kGfxCmd_BeginFrame);
  Command(kGfxCmd_PresentFrame, GfxCmdPresent{0, 0, {}, 2});
  m_Writer.Submit();
  Command(kGfxCmd_FinishRendering);
  m_Writer.Submit();
  m_Worker.WaitForCompletion();
  EXPECT_EQ(2u, m_Worker.GetLastPresentedFrame());
}

TEST_F(ThreadedWorkerTest, FencesPassInOrder) {
  GfxCpuFences& fences = m_Worker.GetFences();
  const uint32_t first = fences.Insert(m_Writer);
  Command(kGfxCmd_Clear, GfxCmdClear{kClearColor, {0, 0, 0, 1}, 1.0f, 0});
  const uint32_t second = fences.Insert(m_Writer);
  fences.Wait(second);
  EXPECT_EQ(first + 1, second);
  EXPECT_EQ(second, fences.GetPassed());
}

// After an identifier it does not know, the worker reports it with the command before, performs nothing
// more, and no wait on it blocks: signals, fences, a writer filling the ring many times over, shutdown.
TEST_F(ThreadedWorkerTest, UnknownCommandStopsTheWorkerWithoutBlockingTheClient) {
  LogCapture log;
  Command(kGfxCmd_BeginFrame);
  Command(static_cast<GfxCommandId>(10002));
  m_Writer.Submit();
  Command(kGfxCmd_FinishRendering);
  m_Writer.Submit();
  m_Worker.WaitForCompletion();
  m_Worker.WaitForPresent();
  m_Worker.GetFences().Wait(m_Worker.GetFences().Insert(m_Writer));
  for (uint32_t written = 0; written < 4 * kWorkerRing; written += sizeof(GfxCmdClear) + 4) {
    Command(kGfxCmd_Clear, GfxCmdClear{kClearColor, {1, 1, 1, 1}, 1.0f, 0});
    m_Writer.Submit();
  }
  m_Worker.Shutdown(m_Writer);
  m_ShutDown = true;
  EXPECT_TRUE(m_Worker.HasStopped());
  EXPECT_TRUE(log.Contains("Gfx command not handled: 10002 (Last command: 10073)")) << log.Text();
}

}  // namespace
