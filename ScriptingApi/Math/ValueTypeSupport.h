#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

// Rules shared by the math value types: their thresholds, the exact per-component Equals, the hash mix and
// the text forms.
namespace OrvexEngine::ValueTypeSupport {

// Vectors shorter than this normalise to zero.
inline constexpr float kNormalizeEpsilon = 1e-05f;
// Squared length of a difference below which two vectors compare equal: the epsilon above squared in float.
inline constexpr float kEqualityEpsilonSqr = 9.99999944e-11f;
inline constexpr float kDegToRad = 0.0174532924f;
inline constexpr float kRadToDeg = 57.2957802f;

// Equals compares components exactly, with NaN equal to NaN (so a value always equals itself).
inline bool ComponentEquals(float a, float b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

// A float's hash is its bit pattern read as a signed integer.
inline int32_t ComponentHash(float value) {
  return std::bit_cast<int32_t>(value);
}

// The mix every four-component value uses: a ^ (b << 2) ^ (c >> 2) ^ (d >> 1), right shifts arithmetic.
inline int32_t CombineHashes(int32_t a, int32_t b, int32_t c = 0, int32_t d = 0) {
  const auto shiftedLeft = static_cast<int32_t>(static_cast<uint32_t>(b) << 2);
  return a ^ shiftedLeft ^ (c >> 2) ^ (d >> 1);
}

// The value inside a boxed object of exactly type V, or null for null and for any other object.
template <class V>
const V* AsBoxed(const zemra::Object* object) {
  const auto* boxed = dynamic_cast<const zemra::Boxed<V>*>(object);
  return boxed != nullptr ? &boxed->Value() : nullptr;
}

// One component in the default text form: one decimal, as the value types print themselves.
std::string FormatDefault(float value, int decimals = 1);
// One component with a numeric format string ("F3", "E2", "G", "N1", "P0"; empty or null is "G").
// System.ArgumentException for a format this engine does not know.
std::string FormatNumber(float value, const zemra::String* format);

zemra::Ref<zemra::String> MakeString(const std::string& text);

// Raised by the indexers of the value types; the message names the type.
[[noreturn]] void ThrowIndexOutOfRange(const char* typeName);

// The indexers of the vectors and colours: component `index` of `value`, its members listed in index order.
template <class Value, class Members>
auto& ComponentAt(Value& value, const Members& members, int32_t index, const char* typeName) {
  if (index < 0 || static_cast<size_t>(index) >= std::size(members)) ThrowIndexOutOfRange(typeName);
  return value.*members[index];
}

}  // namespace OrvexEngine::ValueTypeSupport
