#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// Helpers the transform's files share; not part of its interface.
namespace TransformInternal {

// The tolerance of normalising, inverse scaling and the deferred setters.
inline constexpr float kEpsilon = std::bit_cast<float>(0x3727C5ACu);  // 0.00001
// The tolerance of the scale classification.
inline constexpr float kScaleEpsilon = std::bit_cast<float>(0x38D1B717u);  // 0.0001

// Unit length, or the identity for a rotation of (near) zero length; a NaN length divides.
inline Quaternionf NormalizeSafe(const Quaternionf& q) {
  const float length = Magnitude(q);
  return length < kEpsilon ? Quaternionf::identity : q / length;
}

inline bool NearlyEqual(float a, float b) {
  return std::fabs(a - b) < kScaleEpsilon;  // NaN compares unequal
}

// 0 unscaled, 1 uniform, 2 non-uniform, plus 4 when mirrored (a uniform negative scale is 6, not 5).
inline int ClassifyScale(const Vector3f& s) {
  if (NearlyEqual(s.x, s.y) && NearlyEqual(s.y, s.z)) {
    if (NearlyEqual(s.x, 1.0f)) return 0;
    return s.x < 0.0f ? 2 | 4 : 1;
  }
  return s.x * s.y * s.z < 0.0f ? 2 | 4 : 2;
}

}  // namespace TransformInternal
