#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Tests/Runtime/Core/Threads/TestThread.h"
#include "Tests/Support/LogCapture.h"

namespace {

using Stream = ThreadedStreamBuffer;

uint32_t WordAt(const Stream& stream, uint32_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, stream.GetBuffer() + offset, sizeof(value));
  return value;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(seed + i * 31);
  return bytes;
}

template <size_t N>
struct Blob {
  uint8_t bytes[N];
};

// Spins (bounded) until the flag is up.
bool WaitFor(const std::atomic<bool>& flag) {
  const double deadline = GetTimeSinceStartup() + 30.0;
  while (!flag.load() && GetTimeSinceStartup() < deadline)
    Thread::Sleep(0.001);
  return flag.load();
}

TEST(ThreadedStreamBuffer, DestroyReturnsToTheConstructedState) {
  Stream stream;
  EXPECT_EQ(Stream::kModeReadOnly, stream.GetMode());
  EXPECT_EQ(nullptr, stream.GetBuffer());
  EXPECT_EQ(0u, stream.GetAllocatedSize());
  stream.Create(Stream::kModeThreaded, 128);
  stream.WriteValueType<uint32_t>(5);
  EXPECT_EQ(128u, stream.GetAllocatedSize());
  stream.Destroy();
  EXPECT_EQ(Stream::kModeReadOnly, stream.GetMode());
  EXPECT_EQ(nullptr, stream.GetBuffer());
  EXPECT_EQ(0u, stream.GetAllocatedSize());
}

TEST(ThreadedStreamBuffer, StreamingBlockLayout) {
  Stream stream;
  stream.Create(Stream::kModeThreaded, 64);
  const std::vector<uint8_t> data = Pattern(10, 1);
  stream.WriteStreamingData(data.data(), 10, 4, 8);

  EXPECT_EQ(10u, WordAt(stream, 0));
  EXPECT_EQ(0, std::memcmp(stream.GetBuffer() + 4, data.data(), 8));
  EXPECT_EQ(1234u, WordAt(stream, 12));
  EXPECT_EQ(0, std::memcmp(stream.GetBuffer() + 16, data.data() + 8, 2));
  EXPECT_EQ(0, stream.GetBuffer()[18]);  // padding is cleared, not left over
  EXPECT_EQ(0, stream.GetBuffer()[19]);
  EXPECT_EQ(1234u, WordAt(stream, 20));

  std::vector<uint8_t> copy(10);
  stream.ReadStreamingData(copy.data(), 10, 4, 8);
  EXPECT_EQ(data, copy);
}

TEST(ThreadedStreamBuffer, StreamingReadWithoutDestinationSkipsTheBlock) {
  Stream stream;
  stream.Create(Stream::kModeThreaded, 256);
  const std::vector<uint8_t> first = Pattern(37, 3);
  const std::vector<uint8_t> second = Pattern(21, 9);
  stream.WriteStreamingData(first.data(), 37, 8, 16);
  stream.WriteStreamingData(nullptr, 0, 8, 16);
  stream.WriteStreamingData(second.data(), 21, 4, 16);

  stream.ReadStreamingData(nullptr, 37, 8, 16);
  stream.ReadStreamingData(nullptr, 0, 8, 16);
  std::vector<uint8_t> copy(21);
  stream.ReadStreamingData(copy.data(), 21, 4, 16);
  EXPECT_EQ(second, copy);
}

TEST(ThreadedStreamBuffer, GrowableBufferGrowsByPieceOrStep) {
  Stream stream;
  stream.Create(Stream::kModeGrowable, 0);
  Blob<9000> big;
  std::memset(big.bytes, 0x5A, sizeof(big.bytes));
  stream.WriteValueType(big);
  EXPECT_EQ(9000u, stream.GetBufferSize());
  stream.WriteValueType(Blob<100>{});
  EXPECT_EQ(17192u, stream.GetBufferSize());
  EXPECT_EQ(9100u, stream.GetAllocatedSize());
  EXPECT_EQ(0x5A, stream.GetBuffer()[8999]);  // kept across the reallocation

  stream.ResetReadAndWrite();
  EXPECT_EQ(0u, stream.GetAllocatedSize());
  for (uint32_t i = 0; i < 3; ++i)
    stream.WriteValueType<uint32_t>(i + 40);
  EXPECT_EQ(12u, stream.GetAllocatedSize());
  EXPECT_EQ(17192u, stream.GetBufferSize());
  EXPECT_EQ(42u, WordAt(stream, 8));
}

TEST(ThreadedStreamBuffer, GrowableBufferCoversAPiecePushedPastTheEndByAlignment) {
  Stream stream;
  stream.Create(Stream::kModeGrowable, 9001);
  ASSERT_NE(nullptr, stream.GetWriteDataPointer(9001, 1));
  // Aligned to 16 the piece starts at 9008, beyond the old end.
  void* piece = stream.GetWriteDataPointer(9000, 16);
  ASSERT_NE(nullptr, piece);
  std::memset(piece, 0xAB, 9000);
  EXPECT_EQ(stream.GetBuffer() + 9008, piece);
  EXPECT_GE(stream.GetBufferSize(), 18008u);
  EXPECT_EQ(18008u, stream.GetAllocatedSize());
}

TEST(ThreadedStreamBuffer, GrowableRecordingOverCallerMemoryMovesOut) {
  alignas(16) uint8_t memory[40 + 16] = {};
  Stream stream;
  ASSERT_TRUE(stream.CreateFromMemory(Stream::kModeGrowable, sizeof(memory), memory));
  stream.WriteValueType<uint64_t>(0x1122334455667788ull);
  stream.WriteValueType<uint64_t>(7);
  stream.WriteValueType<uint64_t>(8);  // does not fit in the caller's 16 bytes
  EXPECT_NE(memory + 40, stream.GetBuffer());
  EXPECT_EQ(24u, stream.GetAllocatedSize());
  uint64_t first = 0;
  std::memcpy(&first, stream.GetBuffer(), 8);
  EXPECT_EQ(0x1122334455667788ull, first);
}

TEST(ThreadedStreamBuffer, ReadOnlyBufferReportsReadsPastTheEndAndWrites) {
  const uint32_t words[2] = {7, 8};
  Stream stream;
  stream.CreateReadOnly(words, sizeof(words));
  EXPECT_EQ(7u, stream.ReadValueType<uint32_t>());
  EXPECT_EQ(8u, stream.ReadValueType<uint32_t>());
  {
    LogCapture log;
    EXPECT_EQ(0u, stream.ReadValueType<uint32_t>());
    EXPECT_TRUE(log.Contains("ThreadedStreamBuffer: read past the end of the data")) << log.Text();
  }
  LogCapture log;
  EXPECT_EQ(nullptr, stream.GetWriteDataPointer(4, 4));
  EXPECT_TRUE(log.Contains("ThreadedStreamBuffer: cannot write to a read-only buffer")) << log.Text();
}

TEST(ThreadedStreamBuffer, RingRefusesAPieceThatCanNeverFit) {
  Stream stream;
  stream.Create(Stream::kModeThreaded, 64);
  LogCapture log;
  EXPECT_EQ(nullptr, stream.GetWriteDataPointer(65, 4));
  EXPECT_TRUE(log.Contains("ThreadedStreamBuffer: a piece of 65 bytes does not fit in a ring of 64 bytes"))
      << log.Text();
  log.Clear();
  EXPECT_EQ(nullptr, stream.GetWriteDataPointer(0xFFFFFFF0u, 64));
  EXPECT_FALSE(log.Empty());
}

TEST(ThreadedStreamBuffer, CallerMemoryMustHoldTheStates) {
  alignas(16) uint8_t memory[96] = {};
  struct Case {
    const char* name;
    void* memory;
    uint32_t size;
  };
  const Case cases[] = {{"null", nullptr, 96}, {"too small", memory, 39}, {"misaligned", memory + 1, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stream stream;
    LogCapture log;
    EXPECT_FALSE(stream.CreateFromMemory(Stream::kModeCallerMemory, c.size, c.memory));
    EXPECT_TRUE(log.Contains("cannot hold the stream states")) << log.Text();
    EXPECT_EQ(nullptr, stream.GetBuffer());
  }
  Stream stream;
  ASSERT_TRUE(stream.CreateFromMemory(Stream::kModeCallerMemory, 96, memory));
  EXPECT_EQ(memory + 40, stream.GetBuffer());
  EXPECT_EQ(56u, stream.GetAllocatedSize());
  stream.WriteValueType<uint32_t>(99);
  stream.WriteSubmitData();
  EXPECT_EQ(99u, WordAt(stream, 0));
  // The writer's state follows the reader's; its shared position is that state's fourth word.
  uint32_t published = 0;
  std::memcpy(&published, memory + 20 + 12, sizeof(published));
  EXPECT_EQ(4u, published);
}

TEST(ThreadedStreamBuffer, WrappingWriterWaitsForTheReadersRelease) {
  Stream stream;
  stream.Create(Stream::kModeThreaded, 64);
  std::atomic<bool> lapFilled{false};
  std::atomic<bool> wrapped{false};
  TestThread writer([&] {
    for (uint32_t i = 0; i < 16; ++i)
      stream.WriteValueType<uint32_t>(100 + i);  // the last one ends at 64
    stream.WriteSubmitData();
    lapFilled.store(true);
    stream.WriteValueType<uint32_t>(116);  // wraps to 0 in lap 1: needs the reader past byte 4
    stream.WriteSubmitData();
    wrapped.store(true);
  });
  ASSERT_TRUE(WaitFor(lapFilled));
  Thread::Sleep(0.02);
  EXPECT_FALSE(wrapped.load());

  EXPECT_EQ(100u, stream.ReadValueType<uint32_t>());
  stream.ReadReleaseData();
  writer.Join();
  EXPECT_TRUE(wrapped.load());
  EXPECT_GT(stream.GetWriterWaitTime(), 0.0);
  for (uint32_t i = 1; i < 16; ++i)
    EXPECT_EQ(100 + i, stream.ReadValueType<uint32_t>());
  EXPECT_EQ(116u, stream.ReadValueType<uint32_t>());
  EXPECT_EQ(116u, WordAt(stream, 0));
}

// A writer and a reader exchanging records of mixed sizes, alignments and streamed blocks larger than the
// ring, publishing after every record; the reader checks every value.
void ExchangeRecords(Stream& stream, int records) {
  constexpr uint32_t kBlockSize = 700;
  std::atomic<int> mismatches{0};
  TestThread writer([&] {
    for (int i = 0; i < records; ++i) {
      stream.WriteValueType<uint8_t>(static_cast<uint8_t>(i));
      stream.WriteValueType<uint32_t>(static_cast<uint32_t>(i));
      stream.WriteValueType<uint64_t>(static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull);
      if (i % 97 == 0) {
        const std::vector<uint8_t> block = Pattern(kBlockSize, static_cast<uint8_t>(i));
        stream.WriteStreamingData(block.data(), kBlockSize, 4, 48);
      }
      stream.WriteSubmitData();
    }
  });
  std::vector<uint8_t> block(kBlockSize);
  for (int i = 0; i < records; ++i) {
    bool same = stream.ReadValueType<uint8_t>() == static_cast<uint8_t>(i);
    same &= stream.ReadValueType<uint32_t>() == static_cast<uint32_t>(i);
    same &= stream.ReadValueType<uint64_t>() == static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull;
    if (i % 97 == 0) {
      stream.ReadStreamingData(block.data(), kBlockSize, 4, 48);
      same &= block == Pattern(kBlockSize, static_cast<uint8_t>(i));
    }
    stream.ReadReleaseData();
    if (!same) mismatches.fetch_add(1);
  }
  writer.Join();
  EXPECT_EQ(0, mismatches.load());
}

TEST(ThreadedStreamBuffer, RingCarriesAStreamBetweenTwoThreads) {
  alignas(16) static uint8_t memory[40 + 256];
  struct Case {
    const char* name;
    std::function<void(Stream&)> create;
  };
  const Case cases[] = {
      {"own buffer", [](Stream& s) { s.Create(Stream::kModeThreaded, 256); }},
      {"caller memory with locks",
       [](Stream& s) { ASSERT_TRUE(s.CreateFromMemory(Stream::kModeThreaded, sizeof(memory), memory)); }},
      {"caller memory, polling",
       [](Stream& s) { ASSERT_TRUE(s.CreateFromMemory(Stream::kModeCallerMemory, sizeof(memory), memory)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stream stream;
    c.create(stream);
    ExchangeRecords(stream, 3000);
  }
}

}  // namespace
