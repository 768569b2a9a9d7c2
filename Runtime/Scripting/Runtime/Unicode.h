#pragma once

#include <string>
#include <string_view>

// Conversions at the engine boundary: managed strings are UTF-16, the engine speaks UTF-8. Both directions
// are lenient: what cannot be converted becomes U+FFFD, so no input is refused and no output is malformed.
namespace zemra {

inline constexpr char16_t kReplacementCharacter = 0xFFFD;

// What an unpaired surrogate becomes in UTF-8: U+FFFD (well-formed output), or its own value as a
// three-byte sequence (the engine bridge's rule, which keeps the text's length in code points).
enum class UnpairedSurrogate { kReplace, kEncodeAsIs };

// A surrogate pair gives one four-byte sequence; an unpaired surrogate as the policy says.
std::string Utf16ToUtf8(std::u16string_view text, UnpairedSurrogate unpaired = UnpairedSurrogate::kReplace);
// Each ill-formed sequence (overlong forms, encoded surrogates, values past U+10FFFF, truncated or stray
// bytes) gives one U+FFFD per maximal ill-formed part, as the Unicode standard recommends.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace zemra
