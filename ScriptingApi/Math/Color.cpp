#include "ScriptingApi/Math/Color.h"

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/Mathf.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"
#include "ScriptingApi/Math/Vector4.h"

namespace OrvexEngine {

using namespace ValueTypeSupport;

Color::Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

Color::operator Vector4() const {
  return {r, g, b, a};
}

namespace {
constexpr float Color::*kColorComponents[] = {&Color::r, &Color::g, &Color::b, &Color::a};
}  // namespace

// Colours share the Vector3 indexer's message.
float Color::get_Item(int32_t index) const {
  return ComponentAt(*this, kColorComponents, index, "Vector3");
}

Color Color::Lerp(const Color& x, const Color& y, float t) {
  t = Mathf::Clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

float Color::get_grayscale() const {
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

Color Color::get_linear() const {
  return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::get_gamma() const {
  return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

bool operator==(const Color& x, const Color& y) {
  return static_cast<Vector4>(x) == static_cast<Vector4>(y);
}

bool Color::Equals(const zemra::Object* other) const {
  const Color* value = AsBoxed<Color>(other);
  return value != nullptr && ComponentEquals(r, value->r) && ComponentEquals(g, value->g) &&
         ComponentEquals(b, value->b) && ComponentEquals(a, value->a);
}

int32_t Color::GetHashCode() const {
  return static_cast<Vector4>(*this).GetHashCode();
}

zemra::Ref<zemra::String> Color::ToString() const {
  return MakeString("RGBA(" + FormatDefault(r, 3) + ", " + FormatDefault(g, 3) + ", " + FormatDefault(b, 3) +
                    ", " + FormatDefault(a, 3) + ")");
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Color, "OrvexEngine", "Color") {
  r.Field("r", &OrvexEngine::Color::r);
  r.Field("g", &OrvexEngine::Color::g);
  r.Field("b", &OrvexEngine::Color::b);
  r.Field("a", &OrvexEngine::Color::a);
}
