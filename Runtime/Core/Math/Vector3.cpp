#include "Runtime/Core/Math/Vector3.h"

#include "Runtime/Core/Math/MathConstants.h"

namespace {

// Above this |z| the vector is close to the z axis, so the perpendicular is built in the y-z plane.
constexpr float kPerpendicularThreshold = 0.70710677f;

// Components this small are noise: they would only add rounding to the ratios below.
float FlushTiny(float value) {
  return std::fabs(value) < kVectorEpsilon ? 0.0f : value;
}

// Index of the component with the largest magnitude; ties go to the earlier component.
int LargestComponentIndex(const Vector3f& v) {
  const float ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  if (ax >= ay && ax >= az) return 0;
  if (ay >= az) return 1;
  return 2;
}

}  // namespace

void OrthonormalizePair(Vector3f& a, Vector3f& b) {
  const float lengthA = Magnitude(a);
  a = lengthA > kVectorEpsilon ? a / lengthA : Vector3f::xAxis;

  b -= a * Dot(a, b);
  const float lengthB = Magnitude(b);
  b = lengthB < kVectorEpsilon ? AnyPerpendicularUnitVector(a) : b / lengthB;
}

Vector3f AnyPerpendicularUnitVector(const Vector3f& n) {
  if (std::fabs(n.z) > kPerpendicularThreshold) {
    const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
    return {0.0f, -n.z * k, n.y * k};
  }
  const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
  return {-n.y * k, n.x * k, 0.0f};
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the outputs' order is the one callers know
Vector3f NormalizeScaled(const Vector3f& v, float& factor, float& largest) {
  const Vector3f flushed(FlushTiny(v.x), FlushTiny(v.y), FlushTiny(v.z));
  if (flushed == Vector3f::zero) {
    factor = 0.0f;
    largest = 1.0f;
    return Vector3f::yAxis;
  }

  const int i = LargestComponentIndex(flushed);
  const int j = (i + 1) % 3;
  const int k = (i + 2) % 3;
  const double m = std::fabs(flushed[i]);
  const double p = flushed[j] / m;
  const double q = flushed[k] / m;
  const double scale = 1.0 / std::sqrt(p * p + q * q + 1.0);

  Vector3f result;
  result[i] = static_cast<float>(std::copysign(scale, static_cast<double>(flushed[i])));
  result[j] = static_cast<float>(p * scale);
  result[k] = static_cast<float>(q * scale);
  factor = static_cast<float>(scale);
  largest = static_cast<float>(m);
  return result;
}

Vector3f NormalizeScaledWithInverseLength(const Vector3f& v, float& inverseLength) {
  float factor = 0.0f;
  float largest = 1.0f;
  const Vector3f result = NormalizeScaled(v, factor, largest);
  inverseLength = factor / largest;
  return result;
}
