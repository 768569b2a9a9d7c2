#include "Runtime/Objects/ConstantString.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace {

// Aligned, so a pointer to them never has bit 0 set (the mark of a heap copy).
alignas(4) constexpr char kEmptyText[] = "";
alignas(4) constexpr char kTextMeshText[] = "TextMesh";
constexpr const char* kCommonStrings[] = {kEmptyText, kTextMeshText};

constexpr uint32_t kCountMask = 0xFFFFu;
constexpr uint32_t kLabelShift = 16;
constexpr size_t kHeaderSize = sizeof(uint32_t);

using Header = std::atomic<uint32_t>;
static_assert(sizeof(Header) == kHeaderSize, "the count header is one 32-bit word");

// The header sits right before the characters of a heap copy.
Header* HeaderOf(uintptr_t word) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a heap-copy word holds the address of its characters
  return reinterpret_cast<Header*>(reinterpret_cast<char*>(word & ~uintptr_t(1)) - kHeaderSize);
}

uintptr_t NewHeapCopy(const char* text, MemLabel label) {
  const size_t length = strlen(text);
  void* block = ORVEX_MALLOC_ALIGNED(label, length + kHeaderSize + 1, 16);
  if (block == nullptr) return reinterpret_cast<uintptr_t>(CommonStringTable::GetEmptyString());
  new (block) Header((static_cast<uint32_t>(label) << kLabelShift) | 1u);
  char* characters = static_cast<char*>(block) + kHeaderSize;
  memcpy(characters, text, length + 1);
  return reinterpret_cast<uintptr_t>(characters) | 1u;
}

}  // namespace

namespace CommonStringTable {

const char* Find(const char* text) {
  for (const char* entry : kCommonStrings) {
    if (strcmp(entry, text) == 0) return entry;
  }
  return nullptr;
}

const char* GetEmptyString() {
  return kCommonStrings[0];
}

}  // namespace CommonStringTable

ConstantString::ConstantString() : m_Word(reinterpret_cast<uintptr_t>(CommonStringTable::GetEmptyString())) {}

// The new value is taken before the old one is released: the text may be this string's own.
void ConstantString::Assign(const char* text, MemLabel label) {
  if (text == nullptr) text = "";
  const char* common = CommonStringTable::Find(text);
  const uintptr_t word = common != nullptr ? reinterpret_cast<uintptr_t>(common) : NewHeapCopy(text, label);
  Release();
  m_Word = word;
}

void ConstantString::AssignCopy(const ConstantString& other) {
  const uintptr_t word = other.IsHeapCopy() ? ShareOrCopy(other) : other.m_Word;
  Release();
  m_Word = word;
}

void ConstantString::Release() {
  if (IsHeapCopy()) {
    Header* header = HeaderOf(m_Word);
    const uint32_t remaining = header->fetch_sub(1, std::memory_order_seq_cst) - 1;
    if ((remaining & kCountMask) == 0) {
      const auto label = static_cast<MemLabel>(remaining >> kLabelShift);
      header->~Header();
      ORVEX_FREE(label, header);
    }
  }
  m_Word = 0;
}

const char* ConstantString::c_str() const {
  if (m_Word == 0) return "";
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the word holds the address of the characters
  return reinterpret_cast<const char*>(m_Word & ~uintptr_t(1));
}

// The count has only 16 bits: a share past its limit would carry into the label, so the text is copied
// instead.
uintptr_t ConstantString::ShareOrCopy(const ConstantString& other) {
  Header* header = HeaderOf(other.m_Word);
  uint32_t current = header->load(std::memory_order_relaxed);
  while ((current & kCountMask) < kCountMask) {
    if (header->compare_exchange_weak(current, current + 1, std::memory_order_seq_cst)) return other.m_Word;
  }
  return NewHeapCopy(other.c_str(), static_cast<MemLabel>(current >> kLabelShift));
}

uint32_t ConstantString::GetReferenceCount() const {
  return IsHeapCopy() ? HeaderOf(m_Word)->load(std::memory_order_relaxed) & kCountMask : 0;
}
