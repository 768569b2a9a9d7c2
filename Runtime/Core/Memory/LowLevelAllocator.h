#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Memory/SystemHeap.h"

// The system-allocator layer under the label heaps (over GetSystemHeap). Every block is a system block 16
// bytes longer than asked: its first word records the requested size and the caller gets the address 16 bytes
// in, so the system's 16-byte alignment holds. Requests whose size overflows give null.
//
// Inline: the heaps call it on every allocation, and it adds only a word and an offset to the system call.
struct LowLevelAllocator {
  static constexpr size_t kHeaderBytes = 16;

  static void* Malloc(size_t size) {
    if (size > kMaxRequest) return nullptr;
    void* base = GetSystemHeap().allocate(size + kHeaderBytes);
    return base == nullptr ? nullptr : UserFromBase(base, size);
  }
  static void* Calloc(size_t count, size_t size) {
    if (size != 0 && count > kMaxRequest / size) return nullptr;
    void* pointer = Malloc(count * size);
    if (pointer != nullptr) std::memset(pointer, 0, count * size);
    return pointer;
  }
  // Null keeps the old block; a null pointer makes it Malloc.
  static void* Realloc(void* pointer, size_t size) {
    if (pointer == nullptr) return Malloc(size);
    if (size > kMaxRequest) return nullptr;
    void* base = GetSystemHeap().reallocate(BaseFromUser(pointer), size + kHeaderBytes);
    return base == nullptr ? nullptr : UserFromBase(base, size);
  }
  static void Free(void* pointer) {
    if (pointer != nullptr) GetSystemHeap().free(BaseFromUser(pointer));
  }
  static size_t GetSize(const void* pointer) {
    size_t size;
    std::memcpy(&size, BaseFromUser(pointer), sizeof(size));
    return size;
  }

 private:
  static constexpr size_t kMaxRequest = SIZE_MAX - kHeaderBytes;

  static void* UserFromBase(void* base, size_t size) {
    std::memcpy(base, &size, sizeof(size));
    return static_cast<char*>(base) + kHeaderBytes;
  }
  static void* BaseFromUser(const void* pointer) {
    return const_cast<char*>(static_cast<const char*>(pointer) - kHeaderBytes);
  }
};
