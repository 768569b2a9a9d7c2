#pragma once

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "ScriptingApi/Math/Vector3.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// An origin and a direction that the constructor normalises (a direction of length 1e-05 or less stays zero).
struct Ray {
  Vector3 m_Origin;
  Vector3 m_Direction;

  Ray() = default;
  Ray(const Vector3& origin, const Vector3& direction);

  Vector3 get_origin() const { return m_Origin; }
  Vector3 get_direction() const { return m_Direction; }
  Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
  zemra::Ref<zemra::String> ToString() const;
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Ray);
