#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {

// System.String: immutable UTF-16 text. A string reference may be null, which differs from "" (a string of
// length 0). Lengths and indices count UTF-16 units. The characters follow the object in one allocation.
class String final : public Object {
  ZEMRA_CLASS(String, Object)

 public:
  static Ref<String> New(std::u16string_view text);
  // From UTF-8 (leniently, Unicode.h). A null text gives a null string.
  static Ref<String> FromUtf8(const char* text);
  static Ref<String> FromUtf8(const char* text, size_t byteLength);
  static Ref<String> FromUtf8(std::string_view text) { return FromUtf8(text.data(), text.size()); }

  int32_t GetLength() const { return m_Length; }
  // Zero-terminated, GetLength units before the terminator.
  const char16_t* GetChars() const;
  std::u16string_view View() const { return {GetChars(), static_cast<size_t>(m_Length)}; }
  // The unit at index; System.IndexOutOfRangeException outside 0 .. length - 1.
  char16_t operator[](int32_t index) const;
  // Lenient UTF-8 (unpaired surrogates become U+FFFD).
  std::string ToUtf8() const;

  // Null-aware helpers: a null string converts to "" and equals only null.
  static std::string ToUtf8(const String* string) {
    return string != nullptr ? string->ToUtf8() : std::string();
  }
  static bool Equals(const String* a, const String* b);

 private:
  explicit String(int32_t length) : m_Length(length) {}
  static Ref<String> Allocate(size_t length);
  char16_t* MutableChars();

  int32_t m_Length;
};

}  // namespace zemra
