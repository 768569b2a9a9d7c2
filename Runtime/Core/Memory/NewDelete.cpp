// The global allocation functions of the whole program: every form goes through the memory manager under
// the "NewDelete" label. The throwing forms report a failure (through the manager) and then throw, as the
// language requires of them; the nothrow forms return null.
#include <algorithm>
#include <cstddef>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

// Named on the link line of every program that links the memory manager, so this object file (and with it
// the replacements below) is always linked in, even when nothing else refers to it.
extern "C" int OrvexGlobalOperatorNewLinked() {
  return 1;
}

namespace {
constexpr size_t kNewAlignment = 16;
// An empty request still gets a block of its own, distinct from every other.
constexpr size_t kSizeOfEmptyRequest = 4;

int AlignmentOf(std::align_val_t alignment) {
  return static_cast<int>(std::min(static_cast<size_t>(alignment), size_t{MemoryManager::kLargestAlignment}));
}

void* NewOrNull(size_t size, int alignment, const char* file) noexcept {
  return GetMemoryManager().Allocate(size, alignment, kMemNewDelete, 0, file, 0);
}

void* NewOrThrow(size_t size, int alignment, const char* file) {
  void* pointer = NewOrNull(size == 0 ? kSizeOfEmptyRequest : size, alignment, file);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

void Delete(void* pointer) noexcept {
  GetMemoryManager().Deallocate(pointer, kMemNewDelete);
}

const char* const kNew = "Overloaded New";
const char* const kNewArray = "Overloaded New[]";
}  // namespace

void* operator new(size_t size) {
  return NewOrThrow(size, kNewAlignment, kNew);
}
void* operator new[](size_t size) {
  return NewOrThrow(size, kNewAlignment, kNewArray);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return NewOrThrow(size, AlignmentOf(alignment), kNew);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return NewOrThrow(size, AlignmentOf(alignment), kNewArray);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return NewOrNull(size, kNewAlignment, kNew);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return NewOrNull(size, kNewAlignment, kNewArray);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return NewOrNull(size, AlignmentOf(alignment), kNew);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return NewOrNull(size, AlignmentOf(alignment), kNewArray);
}

void operator delete(void* pointer) noexcept {
  Delete(pointer);
}
void operator delete[](void* pointer) noexcept {
  Delete(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
  Delete(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
  Delete(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
  Delete(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
  Delete(pointer);
}
void operator delete(void* pointer, size_t, std::align_val_t) noexcept {
  Delete(pointer);
}
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept {
  Delete(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
  Delete(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
  Delete(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  Delete(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  Delete(pointer);
}
