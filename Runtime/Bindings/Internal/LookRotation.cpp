#include "Runtime/Bindings/Internal/LookRotation.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"

namespace BindingsInternal {

namespace {
constexpr float kVectorEpsilon = 1e-05f;
}  // namespace

bool LookRotationOrTurn(const Vector3f& forward, const Vector3f& up, Quaternionf& out) {
  if (LookRotationToQuaternion(forward, up, out)) return true;
  const float length = Magnitude(forward);
  if (!(length > kVectorEpsilon)) return false;
  Matrix3x3f turn;
  turn.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), forward / length);
  out = Matrix3x3ToQuaternion(turn);
  return true;
}

}  // namespace BindingsInternal
