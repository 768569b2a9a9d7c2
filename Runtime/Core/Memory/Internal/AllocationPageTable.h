#pragma once

#include <cstddef>
#include <cstdint>

// One bit per 16 bytes of address space, set for the start of every live block of one allocator, so
// that "is this one of my blocks?" is four table look-ups and never touches the block itself. Four
// levels cover 48-bit addresses: root (address bits 38..47), two middle levels (27..37, 16..26) and
// leaves of 4096 bits (4..15, 64 KiB of address space each). Tables are made on first use; a leaf is
// released when its last bit clears, the upper levels stay for the table's life. The leaf used last is
// remembered: neighbouring blocks share leaves, so most calls skip the upper levels.
// Not thread-safe: the owning allocator serialises every call.
class AllocationPageTable {
 public:
  static constexpr int kAddressBits = 48;

  AllocationPageTable() = default;
  ~AllocationPageTable();
  AllocationPageTable(const AllocationPageTable&) = delete;
  AllocationPageTable& operator=(const AllocationPageTable&) = delete;

  // False when the address lies beyond the covered range or a table could not be made.
  bool Insert(const void* pointer) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    Leaf* leaf = LeafKey(address) == m_CachedLeafKey ? m_CachedLeaf : FindOrMakeLeaf(address);
    if (leaf == nullptr) return false;
    uint64_t& word = leaf->words[WordIndex(address)];
    const uint64_t bit = BitOf(address);
    leaf->liveCount += (word & bit) == 0 ? 1 : 0;
    word |= bit;
    return true;
  }

  void Erase(const void* pointer) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    Leaf* leaf = LeafKey(address) == m_CachedLeafKey ? m_CachedLeaf : FindLeaf(address);
    if (leaf == nullptr) return;
    uint64_t& word = leaf->words[WordIndex(address)];
    const uint64_t bit = BitOf(address);
    if ((word & bit) == 0) return;
    word &= ~bit;
    if (--leaf->liveCount == 0) ReleaseLeaf(address, leaf);
  }

  bool Contains(const void* pointer) const {
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    const Leaf* leaf = LeafKey(address) == m_CachedLeafKey ? m_CachedLeaf : FindLeaf(address);
    return leaf != nullptr && (leaf->words[WordIndex(address)] & BitOf(address)) != 0;
  }

  // Bytes held by the tables themselves.
  size_t GetBytes() const { return m_Bytes; }

 private:
  static constexpr int kGranuleShift = 4;
  static constexpr int kLeafBits = 12;
  static constexpr int kLevel3Bits = 11;
  static constexpr int kLevel2Bits = 11;
  static constexpr int kRootBits = 10;
  static_assert(kGranuleShift + kLeafBits + kLevel3Bits + kLevel2Bits + kRootBits == kAddressBits);

  struct Leaf {
    uint64_t words[(size_t{1} << kLeafBits) / 64];
    size_t liveCount;
  };
  struct Level3 {
    Leaf* leaves[size_t{1} << kLevel3Bits];
  };
  struct Level2 {
    Level3* children[size_t{1} << kLevel2Bits];
  };
  struct Root {
    Level2* children[size_t{1} << kRootBits];
  };

  // The address with the bits a leaf resolves dropped: names one leaf.
  static uintptr_t LeafKey(uintptr_t address) { return address >> (kGranuleShift + kLeafBits); }
  static size_t WordIndex(uintptr_t address) {
    return (address >> (kGranuleShift + 6)) & ((size_t{1} << (kLeafBits - 6)) - 1);
  }
  static uint64_t BitOf(uintptr_t address) { return uint64_t{1} << ((address >> kGranuleShift) & 63); }

  template <class Table>
  Table* MakeTable();
  template <class Table>
  void ReleaseTable(Table* table);
  // Both remember the leaf they find.
  Leaf* FindLeaf(uintptr_t address) const;
  Leaf* FindOrMakeLeaf(uintptr_t address);
  void ReleaseLeaf(uintptr_t address, Leaf* leaf);

  Root* m_Root = nullptr;
  size_t m_Bytes = 0;
  // Never matches an address in range until a leaf is remembered.
  mutable uintptr_t m_CachedLeafKey = UINTPTR_MAX;
  mutable Leaf* m_CachedLeaf = nullptr;
};
