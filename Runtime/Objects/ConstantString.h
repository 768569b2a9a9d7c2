#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabels.h"

// The one-word name storage of game objects and named objects. The word is null (released), a pointer
// into the table of common texts (bit 0 clear, never freed), or the address of a shared heap copy with
// bit 0 set. A heap copy is preceded by a 32-bit header: the reference count in the low 16 bits and the
// memory label it was allocated under in the high 16 bits. Counts change atomically, so names can be
// copied and released on the loading thread while the main thread holds other copies.
class ConstantString {
 public:
  // The empty text of the common table.
  ConstantString();
  ~ConstantString() { Release(); }
  ConstantString(const ConstantString&) = delete;
  ConstantString& operator=(const ConstantString&) = delete;

  // Releases the old value, then points at the common table's copy of the text when there is one, else
  // at a new heap copy (count 1) allocated under the label. Null assigns the empty text.
  void Assign(const char* text, MemLabel label);
  // Releases the old value and shares the other's.
  void AssignCopy(const ConstantString& other);
  // Drops this string's share; the word is null afterwards.
  void Release();

  // The characters; "" for a released string.
  const char* c_str() const;
  bool IsHeapCopy() const { return (m_Word & 1u) != 0; }
  // The reference count of a heap copy; 0 for common and released strings.
  uint32_t GetReferenceCount() const;

 private:
  // A new share of another string's heap copy (a fresh copy when its count is full).
  static uintptr_t ShareOrCopy(const ConstantString& other);

  uintptr_t m_Word;
};

// The small fixed table of texts that names point into instead of allocating a copy. It holds exactly the
// empty text (entry 0) and "TextMesh", in static storage, so strings that point into it never dangle.
namespace CommonStringTable {
// The table's own copy of the text, compared byte for byte; null when the text is not in the table.
const char* Find(const char* text);
const char* GetEmptyString();
}  // namespace CommonStringTable
