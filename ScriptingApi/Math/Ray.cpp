#include "ScriptingApi/Math/Ray.h"

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"

namespace OrvexEngine {

Ray::Ray(const Vector3& origin, const Vector3& direction)
    : m_Origin(origin), m_Direction(direction.get_normalized()) {}

zemra::Ref<zemra::String> Ray::ToString() const {
  return ValueTypeSupport::MakeString("Origin: " + m_Origin.ToString()->ToUtf8() +
                                      ", Dir: " + m_Direction.ToString()->ToUtf8());
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Ray, "OrvexEngine", "Ray") {
  r.Field("m_Origin", &OrvexEngine::Ray::m_Origin);
  r.Field("m_Direction", &OrvexEngine::Ray::m_Direction);
}
