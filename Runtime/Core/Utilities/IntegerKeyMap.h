#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/DynamicArray.h"

// A map from integer keys (instance IDs; a file index and path ID packed in 64 bits) to small plain values,
// for tables that are only ever searched by key: open addressing with linear probing over a power-of-two
// table that doubles at half full, and erasure by moving later entries of the probe run back, so that no
// deleted markers slow later searches. Inserting, finding and erasing take a few instructions and usually one
// cache line; a balanced tree of the same entries takes a node allocation and a rebalance per insert. Key 0
// marks an empty slot, so its value is kept beside the table. Not thread-safe.
template <class Key, class Value>
class IntegerKeyMap {
  static_assert(std::is_integral_v<Key> && sizeof(Key) <= 8);
  static_assert(std::is_trivially_copyable_v<Value>, "the table moves its values as plain bytes");

 public:
  explicit IntegerKeyMap(MemLabel label) : m_Slots(label) {}
  IntegerKeyMap(const IntegerKeyMap&) = delete;
  IntegerKeyMap& operator=(const IntegerKeyMap&) = delete;

  size_t size() const { return m_Count + (m_HasZero ? 1 : 0); }
  bool empty() const { return size() == 0; }

  // Null when absent. The pointer is valid until the next insertion or erasure.
  Value* Find(Key key) {
    if (key == 0) return m_HasZero ? &m_ZeroValue : nullptr;
    if (m_Count == 0) return nullptr;
    Slot& slot = m_Slots[SlotOf(key)];
    return slot.key == key ? &slot.value : nullptr;
  }
  const Value* Find(Key key) const { return const_cast<IntegerKeyMap*>(this)->Find(key); }
  bool Contains(Key key) const { return Find(key) != nullptr; }

  // Sets the key's value, adding the key when absent.
  void Set(Key key, const Value& value) {
    if (key == 0) {
      m_HasZero = true;
      m_ZeroValue = value;
      return;
    }
    if (2 * (m_Count + 1) > m_Slots.size()) Grow();
    Slot& slot = m_Slots[SlotOf(key)];
    if (slot.key != key) {
      slot.key = key;
      ++m_Count;
    }
    slot.value = value;
  }

  // False when absent.
  bool Erase(Key key) {
    if (key == 0) {
      const bool had = m_HasZero;
      m_HasZero = false;
      return had;
    }
    if (m_Count == 0) return false;
    size_t hole = SlotOf(key);
    if (m_Slots[hole].key != key) return false;
    // Entries after the hole move back into it unless their own home lies cyclically in (hole, index].
    const size_t mask = m_Slots.size() - 1;
    for (size_t index = (hole + 1) & mask; m_Slots[index].key != 0; index = (index + 1) & mask) {
      const size_t home = Home(m_Slots[index].key);
      const bool staysAfterHole =
          hole <= index ? (hole < home && home <= index) : (hole < home || home <= index);
      if (staysAfterHole) continue;
      m_Slots[hole] = m_Slots[index];
      hole = index;
    }
    m_Slots[hole].key = 0;
    --m_Count;
    return true;
  }

  // Empties the map and returns its storage.
  void Clear() {
    m_Slots.clear_dealloc();
    m_Count = 0;
    m_HasZero = false;
  }

  // Visits every entry once, in no particular order. The visitor must not change the map.
  template <class Visitor>
  void ForEach(Visitor&& visit) const {
    if (m_HasZero) visit(Key{0}, m_ZeroValue);
    for (const Slot& slot : m_Slots) {
      if (slot.key != 0) visit(slot.key, slot.value);
    }
  }

 private:
  struct Slot {
    Key key;
    Value value;
  };
  static constexpr size_t kMinimumSlots = 16;
  static constexpr unsigned kRunBits = 3;

  // Keys that differ only in their low three bits share a run of eight slots (a cache line or two): tables
  // filled and searched in key order, as loads fill them, then miss the cache once per eight keys instead
  // of once per key. The runs are spread by Fibonacci hashing of the remaining bits, taking the product's
  // top bits, which scatters consecutive and evenly spaced keys almost without collisions.
  size_t Home(Key key) const {
    const uint64_t bits = static_cast<uint64_t>(key);
    const size_t run = static_cast<size_t>(((bits >> kRunBits) * 0x9E3779B97F4A7C15ull) >> m_Shift);
    return (run << kRunBits) | static_cast<size_t>(bits & ((1u << kRunBits) - 1));
  }

  // The key's slot, or the empty slot where it belongs. The table is never full.
  size_t SlotOf(Key key) const {
    const size_t mask = m_Slots.size() - 1;
    size_t index = Home(key);
    while (m_Slots[index].key != 0 && m_Slots[index].key != key)
      index = (index + 1) & mask;
    return index;
  }

  void Grow() {
    DynamicArray<Slot> old(m_Slots.label());
    old.swap(m_Slots);
    const size_t slots = old.empty() ? kMinimumSlots : 2 * old.size();
    const bool allocated = m_Slots.resize_initialized(slots, Slot{});
    ORVEX_ASSERT(allocated);  // only an exhausted memory manager fails here
    m_Shift = 64 - (static_cast<unsigned>(__builtin_ctzll(slots)) - kRunBits);
    for (const Slot& slot : old) {
      if (slot.key != 0) m_Slots[SlotOf(slot.key)] = slot;
    }
  }

  DynamicArray<Slot> m_Slots;
  size_t m_Count = 0;     // entries in the table, key 0 not counted
  unsigned m_Shift = 64;  // 64 - log2 of the number of runs
  bool m_HasZero = false;
  Value m_ZeroValue{};
};
