#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The on-disk form of the player preferences: one JSON object
//   {"version": 1, "entries": {"<key>": {"type": "<code>", "value": <value>}, ...}}
// where the type code keeps the kind the value was stored as, so that a getter of another kind answers its
// default after a restart just as before it: the integer codes "c" (a boolean), "C", "i", "I", "s", "S",
// "l", "L", "q", "Q" hold JSON integers; "f" and "d" hold numbers, or "nan", "inf" and "-inf", which JSON
// cannot write as numbers; "string" holds a JSON string.

struct PreferenceValue {
  enum class Kind : uint8_t { kInteger, kReal, kString };

  static PreferenceValue Integer(char typeCode, int64_t value);
  static PreferenceValue Real(char typeCode, double value);
  static PreferenceValue String(std::string value);

  Kind kind = Kind::kInteger;
  char typeCode = 'i';
  int64_t integer = 0;
  double real = 0.0;
  std::string text;
};

using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;

// The largest preferences file that is read; a larger one counts as damaged.
inline constexpr size_t kMaxPlayerPrefsFileBytes = 32u << 20;

// Reads the JSON text into out (emptied first). False, with a short reason in error, when the text is not
// exactly the form above; out is then empty.
bool ParsePlayerPrefs(std::string_view text, PreferenceMap& out, std::string& error);
std::string SerializePlayerPrefs(const PreferenceMap& entries);
