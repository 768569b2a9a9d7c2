#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// One bit per 16 bytes of address space, set for the start of every live block of one allocator, so
// that "is this one of my blocks?" is four table look-ups and never touches the block itself. Four
// levels cover 48-bit addresses: root (address bits 38..47), two middle levels (27..37, 16..26) and
// leaves of 4096 bits (4..15, 64 KiB of address space each). Tables are made on first use; a leaf is
// released when its last bit clears, the upper levels stay for the table's life. The leaves used last are
// remembered in a small cache indexed by a hash of their key: a heap's live blocks usually lie in a few
// dozen leaves, which then seldom collide, so most calls skip the upper levels. A few leaves
// that empty stay where they are as spares, no longer counted in the table bytes (the figure is that of a
// table that frees its empty leaves): a block made again in a spare's range revives it in place, and once
// the spares are full a leaf needed elsewhere takes one over. The system allocator keeps each block size in
// pages of its own, so a function that makes and frees a few buffers of different sizes touches as many
// leaves; without spares each such pair would free a leaf and make it again. Not thread-safe: the owning
// allocator serialises every call.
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
    Leaf* leaf = CachedLeaf(address);
    if (leaf == nullptr) leaf = FindOrMakeLeaf(address);
    if (leaf == nullptr) return false;
    uint64_t& word = leaf->words[WordIndex(address)];
    const uint64_t bit = BitOf(address);
    if ((word & bit) == 0 && leaf->liveCount++ == 0 && leaf->spareSlot != 0) ReviveSpareLeaf(leaf);
    word |= bit;
    return true;
  }

  // False (and nothing changes) when the address was not recorded.
  bool Erase(const void* pointer) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    Leaf* leaf = CachedLeaf(address);
    if (leaf == nullptr) leaf = FindLeaf(address);
    if (leaf == nullptr) return false;
    uint64_t& word = leaf->words[WordIndex(address)];
    const uint64_t bit = BitOf(address);
    if ((word & bit) == 0) return false;
    word &= ~bit;
    if (--leaf->liveCount == 0) ReleaseLeaf(address, leaf);
    return true;
  }

  bool Contains(const void* pointer) const {
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    const Leaf* leaf = CachedLeaf(address);
    if (leaf == nullptr) leaf = FindLeaf(address);
    return leaf != nullptr && (leaf->words[WordIndex(address)] & BitOf(address)) != 0;
  }

  // Bytes held by the tables themselves; may be read from any thread while another changes the table.
  size_t GetBytes() const { return m_Bytes.load(std::memory_order_relaxed); }

 private:
  static constexpr int kGranuleShift = 4;
  static constexpr int kLeafBits = 12;
  static constexpr int kLevel3Bits = 11;
  static constexpr int kLevel2Bits = 11;
  static constexpr int kRootBits = 10;
  static_assert(kGranuleShift + kLeafBits + kLevel3Bits + kLevel2Bits + kRootBits == kAddressBits);

  struct Leaf {
    uint64_t words[(size_t{1} << kLeafBits) / 64];
    uint32_t liveCount;
    uint32_t spareSlot;  // 1 + its index among the spares; 0 while in use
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

  static constexpr int kCachedLeafBits = 5;
  static constexpr size_t kCachedLeaves = size_t{1} << kCachedLeafBits;
  static constexpr size_t kSpareLeaves = 32;
  struct CacheEntry {
    uintptr_t key = UINTPTR_MAX;  // never matches an address in range
    Leaf* leaf = nullptr;
  };

  // The address with the bits a leaf resolves dropped: names one leaf.
  static uintptr_t LeafKey(uintptr_t address) { return address >> (kGranuleShift + kLeafBits); }
  // Fibonacci hashing: the system allocator's pages are not all neighbours, and keys that share their low
  // bits would evict each other on every call.
  CacheEntry& CacheEntryFor(uintptr_t key) const {
    return m_Cache[(key * 0x9E3779B97F4A7C15ull) >> (64 - kCachedLeafBits)];
  }
  // The address's leaf when the cache remembers it, else null.
  Leaf* CachedLeaf(uintptr_t address) const {
    const uintptr_t key = LeafKey(address);
    const CacheEntry& entry = CacheEntryFor(key);
    return entry.key == key ? entry.leaf : nullptr;
  }
  void Remember(uintptr_t address, Leaf* leaf) const {
    CacheEntryFor(LeafKey(address)) = {LeafKey(address), leaf};
  }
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
  // A leaf for a range that has none: a new one, or a spare taken over when the spares are full or the
  // system is out of memory.
  Leaf* NewLeaf();
  // The most recent spare, unlinked from its place; null when there is none.
  Leaf* TakeSpareLeaf();
  void ReviveSpareLeaf(Leaf* leaf);
  void UnlinkLeaf(uintptr_t address);

  Root* m_Root = nullptr;
  struct Spare {
    Leaf* leaf;
    uintptr_t address;  // where it is still linked
  };
  Spare m_Spares[kSpareLeaves] = {};
  size_t m_SpareCount = 0;
  std::atomic<size_t> m_Bytes{0};
  mutable CacheEntry m_Cache[kCachedLeaves];
};
