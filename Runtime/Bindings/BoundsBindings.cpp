#include "Runtime/Bindings/BoundsBindings.h"

#include "Runtime/Bindings/Internal/MathConversions.h"
#include "ScriptingApi/Math/Ray.h"

using BindingsInternal::ToEngine;

namespace BoundsBindings {

bool INTERNAL_CALL_Internal_Contains(OrvexEngine::Bounds& bounds, OrvexEngine::Vector3& point) {
  return ToEngine(bounds).IsInside(ToEngine(point));
}

float INTERNAL_CALL_Internal_SqrDistance(OrvexEngine::Bounds& bounds, OrvexEngine::Vector3& point) {
  return CalculateSqrDistance(ToEngine(point), ToEngine(bounds));
}

bool INTERNAL_CALL_Internal_IntersectRay(OrvexEngine::Ray& ray, OrvexEngine::Bounds& bounds,
                                         float& distance) {
  return IntersectRayAABB(ToEngine(ray.m_Origin), ToEngine(ray.m_Direction), ToEngine(bounds), distance);
}

}  // namespace BoundsBindings
