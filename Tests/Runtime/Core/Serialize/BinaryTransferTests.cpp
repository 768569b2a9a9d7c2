#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// One of each field kind, in an order that exercises alignment after short elements.
struct Sample {
  bool m_Enabled = true;
  int32_t m_Count = -2;
  std::vector<uint8_t> m_Bytes = {1, 2, 3};
  std::string m_Name = "abcde";
  std::vector<int16_t> m_Shorts = {-1};
  float m_Scale = 1.0f;
  std::vector<std::string> m_Tags = {"a", ""};
  std::map<int32_t, uint8_t> m_Table = {{7, 9}};
  std::set<uint16_t> m_Keys = {3};
  std::vector<uint8_t> m_Blob = {0xEE};

  static const char* GetTypeString() { return "Sample"; }
  static constexpr size_t kMinimumBinarySize = 40;  // ten fields of four bytes at their smallest
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(m_Enabled);
    transfer.Align();
    TRANSFER(m_Count);
    TRANSFER(m_Bytes);
    TRANSFER(m_Name);
    TRANSFER(m_Shorts);
    TRANSFER(m_Scale);
    TRANSFER(m_Tags);
    TRANSFER(m_Table);
    transfer.Align();
    TRANSFER(m_Keys);
    int32_t blobSize = static_cast<int32_t>(m_Blob.size());
    transfer.TransferTypeless(&blobSize, "m_Blob", 0);
    if (TransferFunction::IsReading()) m_Blob.resize(static_cast<size_t>(blobSize));
    transfer.TransferTypelessData(blobSize, m_Blob.data());
  }

  bool operator==(const Sample&) const = default;
};

const std::vector<uint8_t> kSampleBytes = Bytes({
    1, 0, 0, 0,                                        // m_Enabled, aligned
    0xFE, 0xFF, 0xFF, 0xFF,                            // m_Count
    3, 0, 0, 0, 1, 2, 3, 0,                            // m_Bytes, aligned after 1-byte elements
    5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0,      // m_Name, aligned
    1, 0, 0, 0, 0xFF, 0xFF, 0, 0,                      // m_Shorts, aligned after 2-byte elements
    0, 0, 0x80, 0x3F,                                  // m_Scale
    2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0,  // m_Tags: each string aligned
    1, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0,                // m_Table: one pair, then the class's own
                                                       // alignment
    1, 0, 0, 0, 3, 0, 0, 0,                            // m_Keys, aligned after 2-byte elements
    1, 0, 0, 0, 0xEE, 0, 0, 0,                         // m_Blob: size, bytes, alignment
});

TEST(BinaryTransfer, WritesTheGoldenLayout) {
  Sample sample;
  EXPECT_EQ(kSampleBytes, WriteToBytes(sample));
  // Small blocks make every field cross block boundaries; the bytes do not change.
  EXPECT_EQ(kSampleBytes, WriteToBytes(sample, 0, 8));
}

TEST(BinaryTransfer, ReadsBackWhatItWrote) {
  for (size_t blockSize : {size_t(8), size_t(12), size_t(256)}) {
    SCOPED_TRACE(blockSize);
    LogCapture log;
    Sample read;
    read.m_Enabled = false;
    read.m_Count = 0;
    read.m_Bytes.clear();
    read.m_Name.clear();
    read.m_Tags = {"stale"};
    read.m_Table.clear();
    read.m_Blob.clear();
    EXPECT_EQ(kSampleBytes.size(), ReadFromBytes(kSampleBytes, read, 0, blockSize));
    EXPECT_EQ(Sample(), read);
    EXPECT_TRUE(log.Empty());
  }
}

TEST(BinaryTransfer, StoredBoolBytesAreNormalised) {
  bool value = false;
  ReadFromBytes(Bytes({2}), value);
  EXPECT_TRUE(value);
  EXPECT_EQ(Bytes({1}), WriteToBytes(value));
}

// Counts every allocation, so a test can show that a corrupt count never reached the allocator.
template <class T>
struct CountingAllocator {
  using value_type = T;
  static inline size_t s_Largest = 0;
  CountingAllocator() = default;
  template <class U>
  CountingAllocator(const CountingAllocator<U>&) {}
  T* allocate(size_t count) {
    s_Largest = std::max(s_Largest, count * sizeof(T));
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* pointer, size_t count) { std::allocator<T>().deallocate(pointer, count); }
  bool operator==(const CountingAllocator&) const { return true; }
};

struct CorruptCountCase {
  const char* what;
  std::vector<uint8_t> bytes;
};

TEST(BinaryTransfer, CorruptCountsAreRejectedBeforeAllocating) {
  const CorruptCountCase cases[] = {
      {"huge", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4})},
      {"negative", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4})},
      {"one too many", Bytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    CountingAllocator<int32_t>::s_Largest = 0;
    std::vector<int32_t, CountingAllocator<int32_t>> values;
    ReadFromBytes(c.bytes, values);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(0u, CountingAllocator<int32_t>::s_Largest);
    EXPECT_TRUE(log.Contains("[Position out of bounds!"));
  }
}

TEST(BinaryTransfer, ElementCountsUseTheSmallestElementSize) {
  // Three strings need at least twelve bytes; eight remain.
  LogCapture log;
  std::vector<std::string> strings;
  ReadFromBytes(Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), strings);
  EXPECT_TRUE(strings.empty());
  EXPECT_TRUE(log.Contains("[Position out of bounds! 16 > 12]"));

  std::map<int32_t, int32_t> table;
  ReadFromBytes(Bytes({2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}), table);
  EXPECT_TRUE(table.empty());
}

TEST(BinaryTransfer, CorruptTypelessSizeReadsNothing) {
  LogCapture log;
  Sample sample;
  auto bytes = kSampleBytes;
  bytes[bytes.size() - 8] = 0xFF;  // the blob's size
  bytes[bytes.size() - 5] = 0x7F;
  ReadFromBytes(bytes, sample);
  EXPECT_TRUE(sample.m_Blob.empty());
  EXPECT_TRUE(log.Contains("[Position out of bounds!"));
}

}  // namespace
