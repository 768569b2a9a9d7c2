#include "ScriptingApi/Math/Rect.h"

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"
#include "ScriptingApi/Math/Vector3.h"

namespace OrvexEngine {

using namespace ValueTypeSupport;

Rect Rect::MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
  return {xmin, ymin, xmax - xmin, ymax - ymin};
}

Vector2 Rect::get_center() const {
  return {m_XMin + m_Width / 2.0f, m_YMin + m_Height / 2.0f};
}

void Rect::set_center(const Vector2& value) {
  m_XMin = value.x - m_Width / 2.0f;
  m_YMin = value.y - m_Height / 2.0f;
}

bool Rect::Contains(const Vector2& point) const {
  return point.x >= get_xMin() && point.x < get_xMax() && point.y >= get_yMin() && point.y < get_yMax();
}

bool Rect::Contains(const Vector3& point) const {
  return Contains(Vector2(point.x, point.y));
}

bool operator==(const Rect& a, const Rect& b) {
  return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

bool Rect::Equals(const zemra::Object* other) const {
  const Rect* value = AsBoxed<Rect>(other);
  return value != nullptr && ComponentEquals(m_XMin, value->m_XMin) &&
         ComponentEquals(m_YMin, value->m_YMin) && ComponentEquals(m_Width, value->m_Width) &&
         ComponentEquals(m_Height, value->m_Height);
}

int32_t Rect::GetHashCode() const {
  // x, width, y, height: not the field order.
  return CombineHashes(ComponentHash(m_XMin), ComponentHash(m_Width), ComponentHash(m_YMin),
                       ComponentHash(m_Height));
}

zemra::Ref<zemra::String> Rect::ToString() const {
  return MakeString("(x:" + FormatDefault(m_XMin, 2) + ", y:" + FormatDefault(m_YMin, 2) +
                    ", width:" + FormatDefault(m_Width, 2) + ", height:" + FormatDefault(m_Height, 2) + ")");
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Rect, "OrvexEngine", "Rect") {
  r.Field("m_XMin", &OrvexEngine::Rect::m_XMin);
  r.Field("m_YMin", &OrvexEngine::Rect::m_YMin);
  r.Field("m_Width", &OrvexEngine::Rect::m_Width);
  r.Field("m_Height", &OrvexEngine::Rect::m_Height);
}
