#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Core/Serialize/BlobWrite.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"

namespace {

constexpr float kFloats[3] = {1.0f, 2.0f, 3.0f};
// 1.0f, 2.0f and 3.0f, little-endian.
const std::vector<uint8_t> kFloatBytes =
    Bytes({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40});

std::vector<uint8_t> Contents(const DynamicArray<uint8_t>& output) {
  return std::vector<uint8_t>(output.begin(), output.end());
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> bytes;
  for (const auto& part : parts)
    bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// The pointed-to array: its own block, each float aligned to 4.
void WriteFloats(BlobWrite& blob) {
  ASSERT_TRUE(blob.ShouldBeginBlock());
  blob.Push(sizeof(kFloats), kFloats, 4);
  for (float value : kFloats) {
    blob.AlignCursor(3);
    blob.WriteValue(value);
  }
  blob.Pop();
}

// A pointer field to the floats, folded onto an earlier copy when the writer folds.
void WritePointerToFloats(BlobWrite& blob) {
  BlobWrite::OffsetPointerRecord record{};
  blob.AlignCursor(3);
  blob.WriteOffsetPointer(true, &record, 4);
  WriteFloats(blob);
  blob.FoldDuplicate(record, 4);
}

TEST(BlobWrite, PointerToAnArrayOfFloatsForTheRunningPlatform) {
  DynamicArray<uint8_t> output;
  BlobWrite blob(output, 0, BlobWrite::kCurrentPlatform);
  EXPECT_TRUE(blob.IsTargetRunningPlatform());
  EXPECT_FALSE(blob.Has64BitPointers());
  EXPECT_TRUE(blob.ShouldBeginBlock());

  const int root = 0;
  blob.Push(8, &root, 16);
  EXPECT_FALSE(blob.ShouldBeginBlock());
  WritePointerToFloats(blob);
  // The slot is the 32-bit distance followed by 4 bytes that stay 0.
  EXPECT_EQ(8, blob.GetCurrentPosition());
  blob.Pop();

  EXPECT_EQ(Concat({Bytes({8, 0, 0, 0, 0, 0, 0, 0}), kFloatBytes}), Contents(output));
  // Each block grows the array to exactly what it needs.
  EXPECT_EQ(20u, output.capacity());
}

TEST(BlobWrite, PointerSlotsFollowTheTargetsPointerSizeAndByteOrder) {
  struct Row {
    int32_t target;
    uint32_t options;
    bool wide;
    std::vector<uint8_t> expected;  // the root's slot, then the pointed-to uint32 0x11223344
  };
  const Row rows[] = {
      {BlobWrite::kCurrentPlatform, 0, false, Bytes({8, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11})},
      {BlobWrite::kCurrentPlatform, kSwapEndianness, false,
       Bytes({0, 0, 0, 8, 0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44})},
      {9, 0, false, Bytes({4, 0, 0, 0, 0x44, 0x33, 0x22, 0x11})},
      {9, kSwapEndianness, false, Bytes({0, 0, 0, 4, 0x11, 0x22, 0x33, 0x44})},
      {19, 0, true, Bytes({8, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11})},
      {19, kSwapEndianness, true, Bytes({0, 0, 0, 0, 0, 0, 0, 8, 0x11, 0x22, 0x33, 0x44})},
      {22, 0, true, Bytes({8, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11})},
      {24, 0, true, Bytes({8, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11})},
      {25, 0, true, Bytes({8, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11})},
      {-1, 0, false, Bytes({4, 0, 0, 0, 0x44, 0x33, 0x22, 0x11})},
      {20, 0, false, Bytes({4, 0, 0, 0, 0x44, 0x33, 0x22, 0x11})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "target " << row.target << ", options " << row.options);
    DynamicArray<uint8_t> output;
    BlobWrite blob(output, row.options, row.target);
    EXPECT_EQ(row.wide, blob.Has64BitPointers());
    EXPECT_EQ(row.options != 0, blob.IsSwappingBytes());
    const int32_t slotSize = static_cast<int32_t>(row.expected.size()) - 4;
    blob.Push(slotSize, nullptr, 16);
    blob.WriteOffsetPointer(true, nullptr, 4);
    EXPECT_EQ(slotSize, blob.GetCurrentPosition());
    blob.Push(4, nullptr, 4);
    blob.WriteValue(uint32_t(0x11223344));
    blob.Pop();
    blob.Pop();
    EXPECT_EQ(row.expected, Contents(output));
  }
}

TEST(BlobWrite, NullPointerStoresZeroAndLeavesNothingToFold) {
  DynamicArray<uint8_t> output;
  BlobWrite blob(output, 0, BlobWrite::kCurrentPlatform);
  blob.SetFoldDuplicates(true);
  blob.Push(8, nullptr, 16);
  output[0] = 0xEE;  // shows the slot is really written
  BlobWrite::OffsetPointerRecord record{};
  blob.WriteOffsetPointer(false, &record, 4);
  EXPECT_FALSE(blob.ShouldBeginBlock());
  EXPECT_EQ(BlobWrite::kNullRecordPosition, 0xfffff);
  EXPECT_EQ(0xfffff, record.pointerPosition);
  EXPECT_EQ(0xfffff, record.targetPosition);
  EXPECT_EQ(0xfffff, record.sizeBeforeTarget);
  blob.FoldDuplicate(record, 4);
  blob.Pop();
  EXPECT_EQ(Bytes({0, 0, 0, 0, 0, 0, 0, 0}), Contents(output));
}

// A root {pointer a to the floats; pointer b to {pointer c to the same floats}}.
std::vector<uint8_t> WriteTwoPointersToTheSameFloats(int32_t target, bool fold) {
  DynamicArray<uint8_t> output;
  BlobWrite blob(output, 0, target);
  blob.SetFoldDuplicates(fold);
  blob.Push(16, nullptr, 16);
  WritePointerToFloats(blob);
  BlobWrite::OffsetPointerRecord record{};
  blob.WriteOffsetPointer(true, &record, 4);
  blob.Push(8, nullptr, 4);
  WritePointerToFloats(blob);
  blob.Pop();
  blob.FoldDuplicate(record, 4);
  blob.Pop();
  return Contents(output);
}

TEST(BlobWrite, FoldingPointsARepeatedBlockAtTheEarlierCopy) {
  const std::vector<uint8_t> head =
      Concat({Bytes({16, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}), kFloatBytes});

  const std::vector<uint8_t> unfolded = WriteTwoPointersToTheSameFloats(BlobWrite::kCurrentPlatform, false);
  EXPECT_EQ(Concat({head, Bytes({8, 0, 0, 0, 0, 0, 0, 0}), kFloatBytes}), unfolded);

  // c, at 28, points 12 bytes back to the copy at 16; the output is one copy shorter.
  const std::vector<uint8_t> folded = WriteTwoPointersToTheSameFloats(BlobWrite::kCurrentPlatform, true);
  EXPECT_EQ(Concat({head, Bytes({0xF4, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})}), folded);
  EXPECT_EQ(unfolded.size() - 12, folded.size());

  // A 64-bit slot holds the backward distance sign-extended.
  EXPECT_EQ(Concat({head, Bytes({0xF4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}),
            WriteTwoPointersToTheSameFloats(19, true));
}

TEST(BlobWrite, FoldingIgnoresAnEarlierMatchThatRunsIntoTheNewCopy) {
  DynamicArray<uint8_t> output;
  BlobWrite blob(output, 0, BlobWrite::kCurrentPlatform);
  blob.SetFoldDuplicates(true);
  blob.Push(12, nullptr, 4);
  BlobWrite::OffsetPointerRecord record{};
  blob.WriteOffsetPointer(true, &record, 4);
  blob.WriteValue(uint32_t(0x11223344));
  // The pointed-to pair repeats the value just written: the bytes at 8 match it only by reaching into
  // the pair itself, which folding would cut off.
  blob.Push(8, nullptr, 4);
  blob.WriteValue(uint32_t(0x11223344));
  blob.WriteValue(uint32_t(0x11223344));
  blob.Pop();
  blob.FoldDuplicate(record, 4);
  blob.Pop();
  EXPECT_EQ(Bytes({12,   0,    0,    0,    0,    0,    0,    0,    0x44, 0x33,
                   0x22, 0x11, 0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11}),
            Contents(output));
}

TEST(BlobWrite, BlocksAndCursorAlignToTheirBoundaries) {
  DynamicArray<uint8_t> output;
  BlobWrite blob(output, 0, BlobWrite::kCurrentPlatform);
  blob.Push(5, nullptr, 16);
  blob.WriteValue(true);
  blob.WriteValue(uint16_t(0x0302));
  blob.Push(4, nullptr, 1);  // starts right after, at 5
  blob.AlignCursor(3);       // the position, not the cursor, becomes a multiple of 4
  EXPECT_EQ(8, blob.GetCurrentPosition());
  blob.Pop();
  blob.Push(32, nullptr, 16);  // padded from 9 to 16 with zeros
  blob.WriteValue(uint8_t(0xAB));
  blob.AlignCursor(15);
  EXPECT_EQ(32, blob.GetCurrentPosition());
  blob.WriteValue(uint8_t(0xCD));
  blob.Pop();
  blob.Pop();

  std::vector<uint8_t> expected(48, 0);
  expected[0] = 1;
  expected[1] = 0x02;
  expected[2] = 0x03;
  expected[16] = 0xAB;
  expected[32] = 0xCD;
  EXPECT_EQ(expected, Contents(output));
}

TEST(BlobWrite, AnOutputPastThirtyTwoBitPositionsFailsWithoutWriting) {
  DynamicArray<uint8_t> output;
  BlobWrite blob(output, 0, BlobWrite::kCurrentPlatform);
  blob.Push(16, nullptr, 16);
  blob.Push(std::numeric_limits<int32_t>::max() - 8, nullptr, 16);
  EXPECT_TRUE(blob.HasFailed());
  blob.WriteValue(uint32_t(0xFFFFFFFF));
  blob.WriteOffsetPointer(true, nullptr, 4);
  blob.Pop();
  blob.Pop();
  EXPECT_EQ(std::vector<uint8_t>(16, 0), Contents(output));
}

TEST(BlobWriteDeathTest, WritingPastTheBlockIsAProgrammerError) {
  EXPECT_DEATH(
      {
        DynamicArray<uint8_t> output;
        BlobWrite blob(output, 0, BlobWrite::kCurrentPlatform);
        blob.Push(4, nullptr, 4);
        blob.WriteValue(uint32_t(1));
        blob.WriteValue(uint8_t(2));
      },
      "");
}

}  // namespace
