#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Memory/MemoryMacros.h"

// The engine's growable array: a data pointer, a memory label, a size and a capacity. Storage comes from
// the labelled allocator and grows by doubling (to 1 from empty), so memory reports name the owner.
// Elements are moved with realloc, hence plain (trivially copyable) values only.
template <class T>
class DynamicArray {
  static_assert(std::is_trivially_copyable_v<T>, "DynamicArray moves its elements with realloc");

 public:
  explicit DynamicArray(MemLabel label = kMemDynamicArray) : m_Label(label) {}
  ~DynamicArray() { ORVEX_FREE(m_Label, m_Data); }
  DynamicArray(const DynamicArray&) = delete;
  DynamicArray& operator=(const DynamicArray&) = delete;

  size_t size() const { return m_Size; }
  size_t capacity() const { return m_Capacity; }
  bool empty() const { return m_Size == 0; }
  MemLabel label() const { return m_Label; }

  T* data() { return m_Data; }
  const T* data() const { return m_Data; }
  T* begin() { return m_Data; }
  T* end() { return m_Data + m_Size; }
  const T* begin() const { return m_Data; }
  const T* end() const { return m_Data + m_Size; }
  T& operator[](size_t index) { return m_Data[index]; }
  const T& operator[](size_t index) const { return m_Data[index]; }
  T& back() { return m_Data[m_Size - 1]; }

  // False, with the array unchanged, when the memory manager could not supply the storage.
  bool reserve(size_t capacity) {
    if (capacity <= m_Capacity) return true;
    if (capacity > SIZE_MAX / sizeof(T)) return false;
    void* grown = ORVEX_REALLOC(m_Label, m_Data, capacity * sizeof(T));
    if (grown == nullptr) return false;
    m_Data = static_cast<T*>(grown);
    m_Capacity = capacity;
    return true;
  }

  bool push_back(const T& value) {
    if (m_Size == m_Capacity && !reserve(m_Capacity == 0 ? 1 : m_Capacity * 2)) return false;
    m_Data[m_Size++] = value;
    return true;
  }

  // Grows or shrinks to exactly `size` elements, new ones set to `value`. Growing past the capacity
  // allocates exactly `size` (no doubling): an array sized once for its final contents keeps no slack.
  // False, with the array unchanged, when the storage could not be had.
  bool resize_initialized(size_t size, const T& value = T()) {
    if (size > m_Capacity && !reserve(size)) return false;
    for (size_t i = m_Size; i < size; ++i)
      m_Data[i] = value;
    m_Size = size;
    return true;
  }

  // Sets the size; new elements are left unset. Storage that is short grows to exactly the size.
  bool resize_uninitialized(size_t size) {
    if (size > m_Capacity && !reserve(size)) return false;
    m_Size = size;
    return true;
  }

  // Returns the storage beyond the size to the allocator.
  void shrink_to_fit() {
    if (m_Capacity == m_Size) return;
    if (m_Size == 0) {
      clear_dealloc();
      return;
    }
    void* shrunk = ORVEX_REALLOC(m_Label, m_Data, m_Size * sizeof(T));
    if (shrunk == nullptr) return;
    m_Data = static_cast<T*>(shrunk);
    m_Capacity = m_Size;
  }

  void pop_back() { --m_Size; }
  // Keeps the storage for reuse.
  void clear() { m_Size = 0; }
  // Returns the storage to the allocator.
  void clear_dealloc() {
    ORVEX_FREE(m_Label, m_Data);
    m_Data = nullptr;
    m_Size = m_Capacity = 0;
  }
  // Exchanges storage and labels.
  void swap(DynamicArray& other) {
    std::swap(m_Data, other.m_Data);
    std::swap(m_Label, other.m_Label);
    std::swap(m_Size, other.m_Size);
    std::swap(m_Capacity, other.m_Capacity);
  }

 private:
  T* m_Data = nullptr;
  MemLabel m_Label;
  size_t m_Size = 0;
  size_t m_Capacity = 0;
};
