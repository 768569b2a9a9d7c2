#pragma once

#include <bit>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "ScriptingApi/Math/Bounds.h"
#include "ScriptingApi/Math/Matrix4x4.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/Vector3.h"

// The managed value types and the engine's math types have the same layouts (floats in the same order), so
// values cross between them bit for bit.
namespace BindingsInternal {

inline Vector3f ToEngine(const OrvexEngine::Vector3& v) {
  return std::bit_cast<Vector3f>(v);
}
inline Quaternionf ToEngine(const OrvexEngine::Quaternion& q) {
  return std::bit_cast<Quaternionf>(q);
}
inline Matrix4x4f ToEngine(const OrvexEngine::Matrix4x4& m) {
  return std::bit_cast<Matrix4x4f>(m);
}
inline AABB ToEngine(const OrvexEngine::Bounds& b) {
  return std::bit_cast<AABB>(b);
}

inline OrvexEngine::Vector3 ToManaged(const Vector3f& v) {
  return std::bit_cast<OrvexEngine::Vector3>(v);
}
inline OrvexEngine::Quaternion ToManaged(const Quaternionf& q) {
  return std::bit_cast<OrvexEngine::Quaternion>(q);
}
inline OrvexEngine::Matrix4x4 ToManaged(const Matrix4x4f& m) {
  return std::bit_cast<OrvexEngine::Matrix4x4>(m);
}

}  // namespace BindingsInternal
