// The recording stand-in for the Metal kit: what the device tests rely on it to keep.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Metal/MetalRecording.h"

namespace {

TEST(MetalRecording, CompletionHandlersRunOnceInOrderWhenFired) {
  mtl::CommandQueue queue;
  std::shared_ptr<mtl::CommandBuffer> buffer = queue.NewCommandBuffer();
  std::vector<int> calls;
  buffer->AddCompletedHandler([&](mtl::CommandBuffer&) { calls.push_back(1); });
  buffer->AddCompletedHandler([&](mtl::CommandBuffer&) { calls.push_back(2); });
  buffer->Commit();
  EXPECT_TRUE(calls.empty());  // the "GPU" finishes only when the test says so
  buffer->FireCompletedHandlers();
  buffer->FireCompletedHandlers();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(queue.CommandBuffers().size(), 1u);
}

TEST(MetalRecording, AnEndedEncoderRecordsNothingMore) {
  mtl::CommandBuffer buffer;
  std::shared_ptr<mtl::RenderCommandEncoder> encoder = buffer.RenderCommandEncoderWithDescriptor({});
  encoder->SetScissorRect(1, 2, 3, 4);
  encoder->EndEncoding();
  encoder->SetScissorRect(5, 6, 7, 8);
  encoder->DrawPrimitives(3, 0, 3);
  ASSERT_EQ(encoder->Commands().size(), 2u);
  EXPECT_EQ(encoder->Commands()[0].args, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(encoder->Count("drawPrimitives"), 0);
}

TEST(MetalRecording, ObjectsAreBackedByMemoryAndSourceIsKept) {
  mtl::Device device("Recording GPU");
  const uint8_t bytes[] = {1, 2, 3};
  std::shared_ptr<mtl::Buffer> buffer = device.NewBuffer(bytes, sizeof(bytes));
  ASSERT_EQ(buffer->Length(), 3u);
  EXPECT_EQ(buffer->Contents()[2], 3);
  EXPECT_EQ(device.NewTexture({mtl::PixelFormat::RGBA8Unorm, 0, 4, 1, 1}), nullptr);

  mtl::Error error;
  EXPECT_EQ(device.NewLibraryWithSource("", &error), nullptr);
  EXPECT_FALSE(error.localizedFailureReason.empty());
  const std::string source = "vertex float4 vs_main() { return 0; }";
  std::shared_ptr<mtl::Library> library = device.NewLibraryWithSource(source, &error);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->Source(), source);
  ASSERT_NE(library->NewFunctionWithName("vs_main"), nullptr);
  EXPECT_EQ(library->NewFunctionWithName("fs_main"), nullptr);
}

}  // namespace
