#include "Runtime/Core/Memory/AllocationPageTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Addresses made up for the table alone: it records them and never touches the memory.
const void* Address(uintptr_t value) {
  return reinterpret_cast<const void*>(value);  // NOLINT(performance-no-int-to-ptr)
}

TEST(AllocationPageTable, RecordsBlockStartsAcrossTheWholeAddressRange) {
  AllocationPageTable table;
  const uintptr_t top = (uintptr_t{1} << AllocationPageTable::kAddressBits) - 16;
  const uintptr_t starts[] = {0x10, 0x10000, 0x55555555a010, 0x7ffff7a00000, top};
  for (uintptr_t start : starts)
    EXPECT_TRUE(table.Insert(Address(start)));
  for (uintptr_t start : starts) {
    SCOPED_TRACE(start);
    EXPECT_TRUE(table.Contains(Address(start)));
    EXPECT_FALSE(table.Contains(Address(start + 16)));  // the next 16-byte slot is another block's
    if (start >= 16) {
      EXPECT_FALSE(table.Contains(Address(start - 16)));
    }
  }
  for (uintptr_t start : starts)
    table.Erase(Address(start));
  for (uintptr_t start : starts)
    EXPECT_FALSE(table.Contains(Address(start)));
}

TEST(AllocationPageTable, RefusesAddressesBeyondTheCoveredRange) {
  AllocationPageTable table;
  const uintptr_t beyond = uintptr_t{1} << AllocationPageTable::kAddressBits;
  EXPECT_FALSE(table.Insert(Address(beyond)));
  EXPECT_FALSE(table.Contains(Address(beyond)));
  table.Erase(Address(beyond));  // ignored
  EXPECT_EQ(0u, table.GetBytes());
}

TEST(AllocationPageTable, ReleasesALeafWhenItsLastBlockGoes) {
  AllocationPageTable table;
  ASSERT_TRUE(table.Insert(Address(0x100000)));
  const size_t oneLeaf = table.GetBytes();
  ASSERT_TRUE(table.Insert(Address(0x100020)));  // same leaf
  EXPECT_EQ(oneLeaf, table.GetBytes());
  ASSERT_TRUE(table.Insert(Address(0x200000)));  // a second leaf under the same upper tables
  const size_t leafBytes = table.GetBytes() - oneLeaf;
  EXPECT_GT(leafBytes, 0u);

  table.Insert(Address(0x100020));  // recording twice does not count twice
  table.Erase(Address(0x100020));
  EXPECT_TRUE(table.Contains(Address(0x100000)));
  EXPECT_EQ(oneLeaf + leafBytes, table.GetBytes());
  table.Erase(Address(0x100000));
  EXPECT_EQ(oneLeaf, table.GetBytes());
  table.Erase(Address(0x200000));
  EXPECT_EQ(oneLeaf - leafBytes, table.GetBytes());  // the upper levels stay
}

TEST(AllocationPageTable, KeepsLeavesThatShareACacheSlotApart) {
  AllocationPageTable table;
  constexpr uintptr_t kLeafSpan = 0x10000;  // each leaf covers 64 KiB of address space
  constexpr uintptr_t kBase = 0x40000000;
  // Neighbouring leaves and leaves eight and sixty-four apart, visited in turn.
  std::vector<uintptr_t> starts;
  for (uintptr_t leaf : {0, 1, 2, 8, 16, 64, 65, 72, 128, 9})
    starts.push_back(kBase + leaf * kLeafSpan + 0x30);
  for (uintptr_t start : starts)
    ASSERT_TRUE(table.Insert(Address(start)));
  for (int pass = 0; pass < 2; ++pass) {
    for (uintptr_t start : starts) {
      SCOPED_TRACE(start);
      EXPECT_TRUE(table.Contains(Address(start)));
      EXPECT_FALSE(table.Contains(Address(start + 16)));
    }
  }
  for (size_t i = 0; i < starts.size(); i += 2)
    EXPECT_TRUE(table.Erase(Address(starts[i])));
  for (size_t i = 0; i < starts.size(); ++i)
    EXPECT_EQ(i % 2 == 1, table.Contains(Address(starts[i]))) << i;
  EXPECT_FALSE(table.Erase(Address(starts[0])));  // already gone
}

TEST(AllocationPageTable, ForgetsAReleasedLeaf) {
  // The first leaf is released, then a leaf for another range is made (perhaps in the same memory) with
  // the same bit set: it must not answer for the first range.
  AllocationPageTable table;
  const uintptr_t gone = 0x40000030;
  const uintptr_t later = gone + uintptr_t{201} * 0x10000;
  ASSERT_TRUE(table.Insert(Address(gone)));
  ASSERT_TRUE(table.Erase(Address(gone)));
  ASSERT_TRUE(table.Insert(Address(later)));
  EXPECT_FALSE(table.Contains(Address(gone)));
  EXPECT_TRUE(table.Contains(Address(later)));
}

// Leaves that empty are kept as spares until a block returns to their range or a leaf is needed elsewhere;
// the byte figure is always that of a table holding only the leaves with live blocks, and no spare answers
// for a range it no longer covers.
TEST(AllocationPageTable, SpareLeavesKeepTheFigureOfReleasedOnes) {
  AllocationPageTable table;
  constexpr uintptr_t kLeafSpan = 0x10000;
  // Every range below lies under one set of upper tables (they cover 128 MiB each from 0x50000000).
  constexpr uintptr_t kBase = 0x50100000;
  constexpr uintptr_t kOtherRanges = kBase + 0x1000000;
  constexpr int kLeaves = 40;  // more than are ever kept spare
  // Keeps the upper levels in use throughout.
  ASSERT_TRUE(table.Insert(Address(kBase - kLeafSpan)));
  const size_t upperAndOneLeaf = table.GetBytes();
  ASSERT_TRUE(table.Insert(Address(kBase)));
  const size_t leafBytes = table.GetBytes() - upperAndOneLeaf;
  for (int leaf = 1; leaf < kLeaves; ++leaf)
    ASSERT_TRUE(table.Insert(Address(kBase + leaf * kLeafSpan)));
  EXPECT_EQ(upperAndOneLeaf + kLeaves * leafBytes, table.GetBytes());

  for (int leaf = 0; leaf < kLeaves; ++leaf)
    ASSERT_TRUE(table.Erase(Address(kBase + leaf * kLeafSpan)));
  EXPECT_EQ(upperAndOneLeaf, table.GetBytes());

  // Half come back in their old ranges, half in ranges never used: each leaf counts once more.
  for (int leaf = 0; leaf < kLeaves; ++leaf) {
    const uintptr_t range = leaf % 2 == 0 ? kBase : kOtherRanges;
    ASSERT_TRUE(table.Insert(Address(range + leaf * kLeafSpan + 0x40)));
    EXPECT_EQ(upperAndOneLeaf + (leaf + 1) * leafBytes, table.GetBytes()) << leaf;
  }
  for (int leaf = 0; leaf < kLeaves; ++leaf) {
    SCOPED_TRACE(leaf);
    const uintptr_t range = leaf % 2 == 0 ? kBase : kOtherRanges;
    EXPECT_TRUE(table.Contains(Address(range + leaf * kLeafSpan + 0x40)));
    EXPECT_FALSE(table.Contains(Address(kBase + leaf * kLeafSpan)));
  }
}

}  // namespace
