#include "ScriptingApi/Math/Color32.h"

#include <string>

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/Color.h"
#include "ScriptingApi/Math/Mathf.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"

namespace OrvexEngine {

namespace {
// Clamped to 0..1 first, so the truncation stays within a byte (NaN passes the clamp and becomes 0).
uint8_t ToByte(float component) {
  const float scaled = Mathf::Clamp01(component) * 255.0f;
  return scaled >= 0.0f ? static_cast<uint8_t>(scaled) : 0;
}

uint8_t LerpByte(uint8_t from, uint8_t to, float t) {
  const float value = static_cast<float>(from) + static_cast<float>(static_cast<int>(to) - from) * t;
  return static_cast<uint8_t>(value);
}
}  // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32::operator Color() const {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) {
  t = Mathf::Clamp01(t);
  return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
}

zemra::Ref<zemra::String> Color32::ToString() const {
  return ValueTypeSupport::MakeString("RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " +
                                      std::to_string(b) + ", " + std::to_string(a) + ")");
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Color32, "OrvexEngine", "Color32") {
  r.Field("r", &OrvexEngine::Color32::r);
  r.Field("g", &OrvexEngine::Color32::g);
  r.Field("b", &OrvexEngine::Color32::b);
  r.Field("a", &OrvexEngine::Color32::a);
}
