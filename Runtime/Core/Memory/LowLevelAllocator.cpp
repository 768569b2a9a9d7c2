#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kMaxRequest = SIZE_MAX - LowLevelAllocator::kHeaderBytes;

void* UserFromBase(void* base, size_t size) {
  std::memcpy(base, &size, sizeof(size));
  return static_cast<char*>(base) + LowLevelAllocator::kHeaderBytes;
}

void* BaseFromUser(const void* pointer) {
  return const_cast<char*>(static_cast<const char*>(pointer) - LowLevelAllocator::kHeaderBytes);
}
}  // namespace

void* LowLevelAllocator::Malloc(size_t size) {
  if (size > kMaxRequest) return nullptr;
  void* base = std::malloc(size + kHeaderBytes);
  return base == nullptr ? nullptr : UserFromBase(base, size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size) {
  if (size != 0 && count > kMaxRequest / size) return nullptr;
  void* pointer = Malloc(count * size);
  if (pointer != nullptr) std::memset(pointer, 0, count * size);
  return pointer;
}

void* LowLevelAllocator::Realloc(void* pointer, size_t size) {
  if (pointer == nullptr) return Malloc(size);
  if (size > kMaxRequest) return nullptr;
  void* base = std::realloc(BaseFromUser(pointer), size + kHeaderBytes);
  return base == nullptr ? nullptr : UserFromBase(base, size);
}

void LowLevelAllocator::Free(void* pointer) {
  if (pointer != nullptr) std::free(BaseFromUser(pointer));
}

size_t LowLevelAllocator::GetSize(const void* pointer) {
  size_t size;
  std::memcpy(&size, BaseFromUser(pointer), sizeof(size));
  return size;
}
