#include "Runtime/Core/Memory/AllocationPageTable.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

namespace {
constexpr size_t Index(uintptr_t address, int shift, int bits) {
  return (address >> shift) & ((uintptr_t{1} << bits) - 1);
}
}  // namespace

AllocationPageTable::~AllocationPageTable() {
  if (m_Root == nullptr) return;
  for (Level2* level2 : m_Root->children) {
    if (level2 == nullptr) continue;
    for (Level3* level3 : level2->children) {
      if (level3 == nullptr) continue;
      for (Leaf* leaf : level3->leaves)
        ReleaseTable(leaf);
      ReleaseTable(level3);
    }
    ReleaseTable(level2);
  }
  ReleaseTable(m_Root);
}

template <class Table>
Table* AllocationPageTable::MakeTable() {
  Table* table = static_cast<Table*>(LowLevelAllocator::Calloc(1, sizeof(Table)));
  if (table != nullptr) m_Bytes.store(GetBytes() + sizeof(Table), std::memory_order_relaxed);
  return table;
}

template <class Table>
void AllocationPageTable::ReleaseTable(Table* table) {
  if (table == nullptr) return;
  LowLevelAllocator::Free(table);
  m_Bytes.store(GetBytes() - sizeof(Table), std::memory_order_relaxed);
}

AllocationPageTable::Leaf* AllocationPageTable::FindLeaf(uintptr_t address) const {
  if ((address >> kAddressBits) != 0 || m_Root == nullptr) return nullptr;
  const Level2* level2 = m_Root->children[address >> (kAddressBits - kRootBits)];
  if (level2 == nullptr) return nullptr;
  const Level3* level3 =
      level2->children[Index(address, kGranuleShift + kLeafBits + kLevel3Bits, kLevel2Bits)];
  if (level3 == nullptr) return nullptr;
  Leaf* leaf = level3->leaves[Index(address, kGranuleShift + kLeafBits, kLevel3Bits)];
  if (leaf != nullptr) Remember(address, leaf);
  return leaf;
}

AllocationPageTable::Leaf* AllocationPageTable::FindOrMakeLeaf(uintptr_t address) {
  if ((address >> kAddressBits) != 0) return nullptr;
  if (m_Root == nullptr && (m_Root = MakeTable<Root>()) == nullptr) return nullptr;
  Level2*& level2 = m_Root->children[address >> (kAddressBits - kRootBits)];
  if (level2 == nullptr && (level2 = MakeTable<Level2>()) == nullptr) return nullptr;
  Level3*& level3 = level2->children[Index(address, kGranuleShift + kLeafBits + kLevel3Bits, kLevel2Bits)];
  if (level3 == nullptr && (level3 = MakeTable<Level3>()) == nullptr) return nullptr;
  Leaf*& leaf = level3->leaves[Index(address, kGranuleShift + kLeafBits, kLevel3Bits)];
  if (leaf == nullptr && (leaf = NewLeaf()) == nullptr) return nullptr;
  Remember(address, leaf);
  return leaf;
}

void AllocationPageTable::UnlinkLeaf(uintptr_t address) {
  CacheEntry& entry = CacheEntryFor(LeafKey(address));
  if (entry.key == LeafKey(address)) entry = CacheEntry{};
  Level3* level3 = m_Root->children[address >> (kAddressBits - kRootBits)]
                       ->children[Index(address, kGranuleShift + kLeafBits + kLevel3Bits, kLevel2Bits)];
  level3->leaves[Index(address, kGranuleShift + kLeafBits, kLevel3Bits)] = nullptr;
}

void AllocationPageTable::ReleaseLeaf(uintptr_t address, Leaf* leaf) {
  if (m_SpareCount == kSpareLeaves) {
    UnlinkLeaf(address);
    ReleaseTable(leaf);
    return;
  }
  m_Spares[m_SpareCount++] = {leaf, address};
  leaf->spareSlot = static_cast<uint32_t>(m_SpareCount);
  m_Bytes.store(GetBytes() - sizeof(Leaf), std::memory_order_relaxed);
}

void AllocationPageTable::ReviveSpareLeaf(Leaf* leaf) {
  const size_t index = leaf->spareSlot - 1;
  leaf->spareSlot = 0;
  m_Spares[index] = m_Spares[--m_SpareCount];
  if (index < m_SpareCount) m_Spares[index].leaf->spareSlot = static_cast<uint32_t>(index + 1);
  m_Bytes.store(GetBytes() + sizeof(Leaf), std::memory_order_relaxed);
}

// Spares are taken over only once as many are kept as may be: a heap whose blocks come and go in a few
// ranges (the system allocator keeps each size class in pages of its own) then finds every range's leaf
// still in place, where taking the last spare each time would move one leaf from range to range.
AllocationPageTable::Leaf* AllocationPageTable::NewLeaf() {
  if (m_SpareCount < kSpareLeaves) {
    if (Leaf* leaf = MakeTable<Leaf>()) return leaf;
  }
  return TakeSpareLeaf();
}

// Every bit of a spare is clear and its count is 0: it is as new.
AllocationPageTable::Leaf* AllocationPageTable::TakeSpareLeaf() {
  if (m_SpareCount == 0) return nullptr;
  const Spare spare = m_Spares[m_SpareCount - 1];
  UnlinkLeaf(spare.address);
  ReviveSpareLeaf(spare.leaf);
  return spare.leaf;
}
