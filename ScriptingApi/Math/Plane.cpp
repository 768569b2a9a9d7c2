#include "ScriptingApi/Math/Plane.h"

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "ScriptingApi/Math/Mathf.h"
#include "ScriptingApi/Math/Ray.h"

namespace OrvexEngine {

Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : m_Normal(Vector3::Normalize(inNormal)), m_Distance(-Vector3::Dot(m_Normal, inPoint)) {}

float Plane::GetDistanceToPoint(const Vector3& point) const {
  return Vector3::Dot(m_Normal, point) + m_Distance;
}

bool Plane::GetSide(const Vector3& point) const {
  return Vector3::Dot(m_Normal, point) + m_Distance > 0.0f;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float along = Vector3::Dot(ray.m_Direction, m_Normal);
  const float toPlane = -Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance;
  if (Mathf::Approximately(along, 0.0f)) {
    enter = 0.0f;
    return false;
  }
  enter = toPlane / along;
  return enter > 0.0f;
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Plane, "OrvexEngine", "Plane") {
  r.Field("m_Normal", &OrvexEngine::Plane::m_Normal);
  r.Field("m_Distance", &OrvexEngine::Plane::m_Distance);
}
