#include "Runtime/Scripting/Runtime/String.h"

#include <cstring>
#include <limits>
#include <new>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/Unicode.h"

namespace zemra {

Ref<String> String::Allocate(size_t length) {
  if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw OutOfMemoryException();
  const size_t bytes = sizeof(String) + (length + 1) * sizeof(char16_t);
  void* memory;
  try {
    memory = AllocateManaged(bytes);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException();
  }
  // Freed by Object::operator delete, the same label.
  String* string = new (memory) String(static_cast<int32_t>(length));
  string->MutableChars()[length] = u'\0';
  return Ref<String>(string);
}

char16_t* String::MutableChars() {
  return reinterpret_cast<char16_t*>(reinterpret_cast<std::byte*>(this) + sizeof(String));
}

const char16_t* String::GetChars() const {
  return reinterpret_cast<const char16_t*>(reinterpret_cast<const std::byte*>(this) + sizeof(String));
}

Ref<String> String::New(std::u16string_view text) {
  Ref<String> string = Allocate(text.size());
  if (!text.empty()) std::memcpy(string->MutableChars(), text.data(), text.size() * sizeof(char16_t));
  return string;
}

Ref<String> String::FromUtf8(const char* text) {
  if (text == nullptr) return nullptr;
  return FromUtf8(text, std::strlen(text));
}

Ref<String> String::FromUtf8(const char* text, size_t byteLength) {
  if (text == nullptr) return nullptr;
  return New(Utf8ToUtf16(std::string_view(text, byteLength)));
}

char16_t String::operator[](int32_t index) const {
  if (index < 0 || index >= m_Length) throw IndexOutOfRangeException();
  return GetChars()[index];
}

std::string String::ToUtf8() const {
  return Utf16ToUtf8(View());
}

bool String::Equals(const String* a, const String* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->View() == b->View();
}

}  // namespace zemra
