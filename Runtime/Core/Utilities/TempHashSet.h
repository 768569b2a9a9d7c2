#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/DynamicArray.h"

// A set of pointers or integer IDs for one engine operation, in temporary memory: open addressing with
// linear probing over a power-of-two table that doubles at half full. Destruction and instantiation use it
// to take each object once even when broken links name it twice; for the one or two objects of a typical
// call it costs a few instructions and no system allocation. The zero value (null) is never a member.
template <class Key>
class TempHashSet {
  static_assert(std::is_integral_v<Key> || std::is_pointer_v<Key>);

 public:
  // Room for `expected` members before the table grows.
  explicit TempHashSet(size_t expected) { Allocate(SlotCountFor(expected)); }

  // False when the key was already a member.
  bool Insert(Key key) {
    ORVEX_ASSERT(key != Key{});
    if (2 * (m_Count + 1) > m_Slots.size()) Grow();
    Key* slot = Find(m_Slots, key);
    if (*slot == key) return false;
    *slot = key;
    ++m_Count;
    return true;
  }

  bool Contains(Key key) const { return key != Key{} && *Find(m_Slots, key) == key; }
  size_t size() const { return m_Count; }

 private:
  static constexpr size_t kMinimumSlots = 8;

  static size_t SlotCountFor(size_t members) {
    size_t slots = kMinimumSlots;
    while (slots < 2 * members)
      slots *= 2;
    return slots;
  }

  // The key's slot, or the empty slot where it belongs.
  static Key* Find(const DynamicArray<Key>& slots, Key key) {
    const size_t mask = slots.size() - 1;
    uint64_t bits;
    if constexpr (std::is_pointer_v<Key>)
      bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    else
      bits = static_cast<uint64_t>(key);
    // Fibonacci hashing spreads aligned pointers and consecutive IDs alike.
    size_t index = static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    Key* data = const_cast<Key*>(slots.data());
    while (data[index] != Key{} && data[index] != key)
      index = (index + 1) & mask;
    return &data[index];
  }

  void Allocate(size_t slots) {
    const bool allocated = m_Slots.resize_initialized(slots, Key{});
    ORVEX_ASSERT(allocated);
  }

  void Grow() {
    DynamicArray<Key> old(kMemTempAlloc);
    old.swap(m_Slots);
    Allocate(old.size() * 2);
    for (Key key : old) {
      if (key != Key{}) *Find(m_Slots, key) = key;
    }
  }

  DynamicArray<Key> m_Slots{kMemTempAlloc};
  size_t m_Count = 0;
};
