#pragma once

#include <cstddef>
#include <new>
#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"

// A standard-container allocator of temporary memory: blocks come from the calling thread's stack
// ("TempAlloc") and must be released on the thread that made them. A failed request throws
// std::bad_alloc, as containers require.
template <class T>
class TempAllocator {
 public:
  using value_type = T;

  TempAllocator() = default;
  template <class U>
  TempAllocator(const TempAllocator<U>& /*other*/) {}  // implicit: containers rebind allocators

  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* memory =
        MallocInternal(count * sizeof(T), kMemTempAlloc, kDefaultMemoryAlignment, __FILE__, __LINE__);
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* pointer, size_t /*count*/) { FreeTempMemory(pointer); }

  friend bool operator==(const TempAllocator& /*a*/, const TempAllocator& /*b*/) { return true; }
};

// A string in temporary memory, for text that lives within one function (reports, formatted names).
class TempString : public std::basic_string<char, std::char_traits<char>, TempAllocator<char>> {
 public:
  using Base = std::basic_string<char, std::char_traits<char>, TempAllocator<char>>;
  using Base::Base;
  TempString(const Base& text) : Base(text) {}  // implicit: results of string operations convert back
  TempString(Base&& text) : Base(std::move(text)) {}
};

// printf-style formatting through a 10240-byte buffer: longer results are cut there.
TempString FormatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));
