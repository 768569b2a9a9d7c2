#pragma once

#include <cstddef>
#include <cstdint>

// The block header of the default heap and the pool heap. For a user pointer p:
// - the word before p holds (requested size << 1) | padded, padded being 1 when padding was inserted;
// - when padded, the word before that holds the pad length;
// - the raw block starts at p - pad - kWordBytes.
// Words are pointer-sized: raw blocks are at least word-aligned, so the pad is 0 or a whole number of
// words and every header word is aligned; sizes above 4 GiB are not cut.
namespace AllocationHeader {

inline constexpr size_t kWordBytes = sizeof(size_t);

// Raw bytes to request for size bytes at the alignment (a power of two); 0 when the request cannot be
// represented (the size word must keep its flag bit).
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the (size, alignment) pair of every allocator
inline size_t RawBlockSize(size_t size, int alignment) {
  const size_t extra = static_cast<size_t>(alignment) + kWordBytes - 1;
  return size > (SIZE_MAX >> 1) - extra ? 0 : size + extra;
}

// The raw size to resize a block to: its new size, but never less than what still holds the old contents
// at their old offset, which are moved to the new offset only after the resize.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): sizes, each named at the call
inline size_t ResizedRawBlockSize(size_t rawSize, size_t oldPad, size_t oldSize, size_t size) {
  const size_t kept = oldPad + kWordBytes + (oldSize < size ? oldSize : size);
  return rawSize > kept ? rawSize : kept;
}

inline size_t PadFor(const void* raw, int alignment) {
  return (0 - (reinterpret_cast<uintptr_t>(raw) + kWordBytes)) & (static_cast<size_t>(alignment) - 1);
}

inline size_t* SizeWord(const void* pointer) {
  return reinterpret_cast<size_t*>(const_cast<char*>(static_cast<const char*>(pointer)) - kWordBytes);
}

inline size_t GetSize(const void* pointer) {
  return *SizeWord(pointer) >> 1;
}

inline size_t GetPad(const void* pointer) {
  const size_t* word = SizeWord(pointer);
  return (*word & 1) != 0 ? word[-1] : 0;
}

inline void* GetRaw(const void* pointer) {
  return const_cast<char*>(static_cast<const char*>(pointer)) - GetPad(pointer) - kWordBytes;
}

// Writes the header for a raw block with the given pad and returns the user pointer.
inline void* WriteWithPad(void* raw, size_t pad, size_t size) {
  char* user = static_cast<char*>(raw) + pad + kWordBytes;
  size_t* word = SizeWord(user);
  *word = (size << 1) | (pad != 0 ? 1 : 0);
  if (pad != 0) word[-1] = pad;
  return user;
}

inline void* Write(void* raw, size_t size, int alignment) {
  return WriteWithPad(raw, PadFor(raw, alignment), size);
}

}  // namespace AllocationHeader
