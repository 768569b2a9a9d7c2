#include "Runtime/GfxDevice/Threaded/GfxCommandQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Runtime/Core/Threads/TestThread.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr uint32_t kSmallRing = 64 * 1024;

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

struct Matrix {
  float values[16];
};

// One command of each piece kind, written by one thread and read by another through a small ring, so
// pieces wrap to offset 0 many times and blocks of every size class pass.
TEST(GfxCommandQueue, PiecesStringsAndBlocksCrossThreads) {
  const std::vector<uint32_t> blockSizes = {
      0, 1, 3, kSmallRing / 2, kSmallRing / 2 + 1, 4097, 3 * kSmallRing};
  const std::vector<std::string> names = {"", "_MainTex", std::string(300, 'x')};
  constexpr int kRounds = 20;

  ThreadedStreamBuffer ring;
  ring.Create(ThreadedStreamBuffer::kModeThreaded, kSmallRing);
  std::vector<std::string> failures;

  TestThread worker([&] {
    GfxCommandReader reader(&ring);
    for (int round = 0; round < kRounds; ++round) {
      for (size_t i = 0; i < blockSizes.size(); ++i) {
        if (reader.ReadCommand() != kGfxCmd_UploadTexture2D) failures.push_back("command");
        const auto length = reader.ReadValue<uint32_t>();
        const auto* data = static_cast<const uint8_t*>(reader.ReadDataPayload(length));
        if (length != blockSizes[i] ||
            (length != 0 && std::memcmp(data, Pattern(length, i).data(), length) != 0))
          failures.push_back("block " + std::to_string(length));
        if (reader.ReadByte() != 0xA5) failures.push_back("byte");
        const Matrix matrix = reader.ReadValue<Matrix>();
        if (matrix.values[15] != static_cast<float>(round)) failures.push_back("matrix");
        int32_t value = 0;
        const char* name = reader.ReadString(value);
        if (value != round || names[i % names.size()] != name) failures.push_back("string");
        const auto pointer = reader.ReadValue<GfxPointerWord>();
        if (GfxStream::FromWord<const std::string>(pointer) != &names[i % names.size()])
          failures.push_back("pointer");
        reader.Release();
      }
    }
  });

  GfxCommandWriter writer(&ring);
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < blockSizes.size(); ++i) {
      const std::vector<uint8_t> block = Pattern(blockSizes[i], static_cast<uint8_t>(i));
      writer.WriteCommand(kGfxCmd_UploadTexture2D);
      writer.WriteValue(blockSizes[i]);
      writer.WriteDataPayload(block.data(), blockSizes[i]);
      writer.WriteByte(0xA5);
      Matrix matrix{};
      matrix.values[15] = static_cast<float>(round);
      writer.WriteValue(matrix);
      writer.WriteString(round, names[i % names.size()].c_str());
      writer.WriteValue(GfxStream::ToWord(&names[i % names.size()]));
      writer.Submit();
    }
  }
  worker.Join();
  EXPECT_TRUE(failures.empty()) << failures.size() << " mismatches, first: " << failures.front();
}

// Where each block goes: in-line up to half a ring, streamed above it; a recording and its replay keep
// every block in-line, whatever its size.
TEST(GfxCommandQueue, BlockPlacementFollowsTheQueueKind) {
  struct Case {
    ThreadedStreamBuffer::Mode mode;
    uint32_t length;
    bool streamed;
  };
  const Case cases[] = {
      {ThreadedStreamBuffer::kModeThreaded, kSmallRing / 2, false},
      {ThreadedStreamBuffer::kModeThreaded, kSmallRing / 2 + 1, true},
      {ThreadedStreamBuffer::kModeGrowable, kSmallRing / 2 + 1, false},
      {ThreadedStreamBuffer::kModeGrowable, 4 * kSmallRing, false},
  };
  for (const Case& c : cases) {
    ThreadedStreamBuffer queue;
    queue.Create(c.mode, kSmallRing);
    EXPECT_EQ(c.streamed, GfxStream::StreamsBlock(queue, c.length)) << c.mode << " " << c.length;
  }

  // A recording: one in-line piece, rounded to 4 bytes, right after the command.
  ThreadedStreamBuffer recording;
  recording.Create(ThreadedStreamBuffer::kModeGrowable, 0);
  GfxCommandWriter writer(&recording);
  const std::vector<uint8_t> block = Pattern(kSmallRing + 1, 9);
  writer.WriteCommand(kGfxCmd_VBO_UpdateVertexData);
  writer.WriteDataPayload(block.data(), static_cast<uint32_t>(block.size()));
  writer.WriteCommand(kGfxCmd_DisplayList_End);
  EXPECT_EQ(4u + kSmallRing + 4 + 4, recording.GetAllocatedSize());

  ThreadedStreamBuffer replay;
  replay.CreateReadOnly(recording.GetBuffer(), recording.GetAllocatedSize());
  GfxCommandReader reader(&replay);
  EXPECT_EQ(kGfxCmd_VBO_UpdateVertexData, reader.ReadCommand());
  EXPECT_EQ(0, std::memcmp(block.data(), reader.ReadDataPayload(static_cast<uint32_t>(block.size())),
                           block.size()));
  EXPECT_EQ(kGfxCmd_DisplayList_End, reader.ReadCommand());
}

// A zero-length string still carries its terminating zero; characters are not rounded.
TEST(GfxCommandQueue, StringLayout) {
  ThreadedStreamBuffer recording;
  recording.Create(ThreadedStreamBuffer::kModeGrowable, 0);
  GfxCommandWriter writer(&recording);
  writer.WriteString(7, "");
  writer.WriteString(8, "ab");
  const uint8_t* bytes = recording.GetBuffer();
  const uint32_t expected[] = {7, 1};
  EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof(expected)));
  EXPECT_EQ(0, bytes[8]);
  uint32_t second[2];
  std::memcpy(second, bytes + 12, sizeof(second));  // the zero byte rounds the next piece up to 12
  EXPECT_EQ(8u, second[0]);
  EXPECT_EQ(3u, second[1]);
  EXPECT_STREQ("ab", reinterpret_cast<const char*>(bytes + 20));
  EXPECT_EQ(23u, recording.GetAllocatedSize());
}

// Replies of every length that matters against the 16384-byte slot: empty, short, exactly one slot (an
// empty second slot ends it), and several slots.
TEST(GfxCommandQueue, RepliesTravelInSlots) {
  for (const uint32_t length : {0u, 288u, GfxStream::kReplyChunkSize, 2 * GfxStream::kReplyChunkSize + 5}) {
    ThreadedStreamBuffer ring;
    ring.Create(ThreadedStreamBuffer::kModeThreaded, kSmallRing);
    Semaphore completion;
    const std::vector<uint8_t> answer = Pattern(length, 3);
    TestThread worker([&] {
      GfxCommandReader reader(&ring);
      if (reader.ReadCommand() != kGfxCmd_ReadCaps) return;
      reader.WriteReply(answer.data(), length);
      completion.Signal();
    });
    GfxCommandWriter writer(&ring);
    writer.WriteCommand(kGfxCmd_ReadCaps);
    std::vector<uint8_t> reply;
    writer.ReadReply(reply, nullptr);
    worker.Join();
    EXPECT_EQ(answer, reply) << length;
  }
}

TEST(GfxCommandQueue, CpuFences) {
  ThreadedStreamBuffer ring;
  ring.Create(ThreadedStreamBuffer::kModeThreaded, kSmallRing);
  GfxCommandWriter writer(&ring);
  GfxCpuFences fences;
  std::atomic<bool> go{false};
  TestThread worker([&] {
    GfxCommandReader reader(&ring);
    for (int i = 0; i < 3; ++i) {
      if (reader.ReadCommand() != kGfxCmd_InsertCPUFence) return;
      while (!go.load())
        Thread::Sleep(0.0005);
      reader.Release();
      fences.Pass();
    }
  });

  LogCapture log;
  fences.Wait(0);  // nothing inserted yet: fence 0 counts as passed
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ(1u, fences.GetNext());
  EXPECT_EQ(1u, fences.Insert(writer));
  EXPECT_EQ(2u, fences.Insert(writer));
  EXPECT_EQ(3u, fences.Insert(writer));
  fences.Wait(4);
  EXPECT_TRUE(log.Contains("CPU fence is invalid or very old!"));
  go.store(true);
  fences.Wait(3);
  EXPECT_EQ(3u, fences.GetPassed());
  worker.Join();
}

}  // namespace
