#include "Runtime/Core/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Log/Log.h"

static_assert(sizeof(Keyframe) == 16 && sizeof(KeyframeTpl<Vector3f>) == 40 &&
                  sizeof(KeyframeTpl<Quaternionf>) == 52,
              "keys are read and written as their plain floats");

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Segments shorter than this are widened for the coefficients, so a near-zero span cannot blow them up.
constexpr float kMinimumSegmentLength = 0.0001f;
// How far back a clamped-before-start cache reaches, so evaluations drifting earlier still hit it.
constexpr float kHoldFirstKeyWindow = 1000.0f;

bool IsStep(float outSlope, float inSlope) {
  return outSlope == kInfinity || inSlope == kInfinity;
}

template <class T>
bool AnyComponentIsStep(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, int components) {
  for (int k = 0; k < components; ++k) {
    if (IsStep(lhs.outSlope[k], rhs.inSlope[k])) return true;
  }
  return false;
}

template <class T>
void StepSlopeComponents(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& slope, int components) {
  for (int k = 0; k < components; ++k) {
    if (IsStep(lhs.outSlope[k], rhs.inSlope[k])) slope[k] = kInfinity;
  }
}

// A stepped segment becomes the constant left value: whole for floats and quaternions, per component for
// vectors.
void ApplyStepToCache(float (&coeff)[4], const Keyframe& lhs, const Keyframe& rhs) {
  if (!IsStep(lhs.outSlope, rhs.inSlope)) return;
  coeff[0] = coeff[1] = coeff[2] = 0.0f;
  coeff[3] = lhs.value;
}

void ApplyStepToCache(Vector3f (&coeff)[4], const KeyframeTpl<Vector3f>& lhs,
                      const KeyframeTpl<Vector3f>& rhs) {
  for (int k = 0; k < 3; ++k) {
    if (!IsStep(lhs.outSlope[k], rhs.inSlope[k])) continue;
    coeff[0][k] = coeff[1][k] = coeff[2][k] = 0.0f;
    coeff[3][k] = lhs.value[k];
  }
}

void ApplyStepToCache(Quaternionf (&coeff)[4], const KeyframeTpl<Quaternionf>& lhs,
                      const KeyframeTpl<Quaternionf>& rhs) {
  if (!AnyComponentIsStep(lhs, rhs, 4)) return;
  coeff[0] = coeff[1] = coeff[2] = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
  coeff[3] = lhs.value;
}

int32_t InternalWrapModeFor(int wrapMode) {
  constexpr int kWrapModeLoop = 2;
  constexpr int kWrapModePingPong = 4;
  if (wrapMode == kWrapModeLoop) return AnimationCurve::kInternalRepeat;
  if (wrapMode == kWrapModePingPong) return AnimationCurve::kInternalPingPong;
  return AnimationCurve::kInternalClamp;
}

}  // namespace

template <class T>
void AnimationCurveTpl<T>::Cache::Invalidate() {
  index = 0;
  time = kInfinity;
  timeEnd = -kInfinity;
  coeff[0] = coeff[1] = coeff[2] = coeff[3] = T();
}

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_Curve(kMemAnimation), m_PreInfinity(kInternalClamp), m_PostInfinity(kInternalClamp) {
  InvalidateCache();
}

template <class T>
AnimationCurveTpl<T>::AnimationCurveTpl(const AnimationCurveTpl& other) : AnimationCurveTpl() {
  *this = other;
}

template <class T>
AnimationCurveTpl<T>& AnimationCurveTpl<T>::operator=(const AnimationCurveTpl& other) {
  if (this == &other) return *this;
  m_Curve.clear();
  if (m_Curve.reserve(other.m_Curve.size())) {
    for (const Keyframe& key : other.m_Curve)
      m_Curve.push_back(key);
  }
  m_PreInfinity = other.m_PreInfinity;
  m_PostInfinity = other.m_PostInfinity;
  m_EvaluationCache = other.m_EvaluationCache;
  m_ClampCache = other.m_ClampCache;
  // Storage could not be had for every key: the copied caches would describe keys that are not there.
  if (m_Curve.size() != other.m_Curve.size()) InvalidateCache();
  return *this;
}

template <class T>
void AnimationCurveTpl<T>::InvalidateCache() {
  m_EvaluationCache.Invalidate();
  m_ClampCache.Invalidate();
}

template <class T>
void AnimationCurveTpl<T>::SetPreInfinity(int wrapMode) {
  m_PreInfinity = InternalWrapModeFor(wrapMode);
  InvalidateCache();
}

template <class T>
void AnimationCurveTpl<T>::SetPostInfinity(int wrapMode) {
  m_PostInfinity = InternalWrapModeFor(wrapMode);
  InvalidateCache();
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const {
  if (m_Curve.empty()) return {kInfinity, -kInfinity};
  return {GetKey(0).time, GetKey(GetKeyCount() - 1).time};
}

// A plain bisection rather than std::upper_bound: keys read from files need not be sorted, and the search
// must stay well defined (and in range) whatever their order.
template <class T>
int AnimationCurveTpl<T>::FirstKeyAfter(float t) const {
  int low = 0;
  int high = GetKeyCount();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (t < GetKey(middle).time)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key) {
  InvalidateCache();
  int low = 0;
  int high = GetKeyCount();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (GetKey(middle).time < key.time)
      low = middle + 1;
    else
      high = middle;
  }
  if (low < GetKeyCount() && GetKey(low).time == key.time) return -1;
  if (!m_Curve.push_back(key)) return -1;
  std::copy_backward(m_Curve.begin() + low, m_Curve.end() - 1, m_Curve.end());
  m_Curve[static_cast<size_t>(low)] = key;
  return low;
}

template <class T>
int AnimationCurveTpl<T>::FindSegmentContaining(float t) const {
  const int count = GetKeyCount();
  if (count < 2 || !(GetKey(0).time < t && t < GetKey(count - 1).time)) return -1;
  return std::clamp(FirstKeyAfter(t) - 1, 0, count - 2);
}

template <class T>
void AnimationCurveTpl<T>::FindIndex(const Cache& cache, float t, int& lhs, int& rhs) const {
  const int count = GetKeyCount();
  ORVEX_ASSERT(count > 0);
  int i = cache.index;
  // The previous segment is the best guess: walk at most three keys from it before searching.
  if (i >= 0 && i < count) {
    if (t > GetKey(i).time) {
      for (int k = 0; k < 3; ++k) {
        const int next = i + k + 1;
        if (next < count && t < GetKey(next).time) {
          lhs = i + k;
          rhs = std::min(next, count - 1);
          return;
        }
      }
    } else {
      for (int step = 0; step < 3; ++step, --i) {
        if (i >= 0 && t >= GetKey(i).time) {
          lhs = i;
          rhs = std::min(i + 1, count - 1);
          return;
        }
      }
    }
  }
  // A time just before the first key (a wrapped time can round there) uses the first segment rather
  // than a key before the first.
  const int after = std::max(FirstKeyAfter(t), 1);
  lhs = after - 1;
  rhs = std::min(after, count - 1);
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const {
  ORVEX_ASSERT(lhs >= 0 && lhs < GetKeyCount() && rhs >= 0 && rhs < GetKeyCount());
  const Keyframe& left = GetKey(lhs);
  const Keyframe& right = GetKey(rhs);
  cache.index = lhs;
  cache.time = left.time + timeOffset;
  cache.timeEnd = right.time + timeOffset;

  const float dx = std::max(right.time - left.time, kMinimumSegmentLength);
  const T dy = right.value - left.value;
  const T m1 = left.outSlope;
  const T m2 = right.inSlope;
  const float length2 = dx * dx;
  const float length3 = length2 * dx;
  cache.coeff[0] = (m1 * dx + m2 * dx - 2.0f * dy) / length3;
  cache.coeff[1] = (3.0f * dy - 2.0f * m1 * dx - m2 * dx) / length2;
  cache.coeff[2] = m1;
  cache.coeff[3] = left.value;
  ApplyStepToCache(cache.coeff, left, right);
}

// Clamped outside the keys the cache holds a constant. The value is returned directly rather than through
// the polynomial, which would turn an infinite time into NaN (0 times infinity).
template <class T>
T AnimationCurveTpl<T>::HoldLastKey(Cache& cache) const {
  const int last = GetKeyCount() - 1;
  cache.index = last;
  cache.time = GetKey(last).time;
  cache.timeEnd = kInfinity;
  cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = T();
  cache.coeff[3] = GetKey(last).value;
  return cache.coeff[3];
}

template <class T>
T AnimationCurveTpl<T>::HoldFirstKey(Cache& cache, float t) const {
  cache.index = 0;
  // At t = -infinity the window would start at -infinity and a later hit would evaluate to NaN; starting at
  // the lowest float changes nothing for finite times.
  cache.time = std::max(t - kHoldFirstKeyWindow, std::numeric_limits<float>::lowest());
  cache.timeEnd = GetKey(0).time;
  cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = T();
  cache.coeff[3] = GetKey(0).value;
  return cache.coeff[3];
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t) const {
  if (m_ClampCache.Covers(t)) return m_ClampCache.Evaluate(t);
  const int count = GetKeyCount();
  if (count == 0) return T();
  if (t > GetKey(count - 1).time) return HoldLastKey(m_ClampCache);
  if (t < GetKey(0).time) return HoldFirstKey(m_ClampCache, t);
  int lhs = 0;
  int rhs = 0;
  FindIndex(m_ClampCache, t, lhs, rhs);
  CalculateCacheData(m_ClampCache, lhs, rhs, 0.0f);
  return m_ClampCache.Evaluate(t);
}

template <class T>
T AnimationCurveTpl<T>::Evaluate(float t) const requires std::is_same_v<T, float> {
  if (m_EvaluationCache.Covers(t)) return m_EvaluationCache.Evaluate(t);
  const int count = GetKeyCount();
  if (count < 2) return count == 1 ? GetKey(0).value : T();

  const bool afterLast = t >= GetKey(count - 1).time;
  if (afterLast || t < GetKey(0).time) {
    switch (afterLast ? m_PostInfinity : m_PreInfinity) {
      case kInternalRepeat:
        return EvaluateRepeated(t);
      case kInternalPingPong:
        return EvaluateWithoutCache(t);
      default:  // clamp, and any code a file may hold that names no behaviour
        return afterLast ? HoldLastKey(m_EvaluationCache) : HoldFirstKey(m_EvaluationCache, t);
    }
  }
  int lhs = 0;
  int rhs = 0;
  FindIndex(m_EvaluationCache, t, lhs, rhs);
  CalculateCacheData(m_EvaluationCache, lhs, rhs, 0.0f);
  return m_EvaluationCache.Evaluate(t);
}

// The segment of the wrapped time is cached shifted to the real time, so later times of the same
// repetition hit the cache.
template <class T>
T AnimationCurveTpl<T>::EvaluateRepeated(float t) const requires std::is_same_v<T, float> {
  const float first = GetKey(0).time;
  const float range = GetKey(GetKeyCount() - 1).time - first;
  const float wrapped = first + (t - first) - range * std::floor((t - first) / range);
  int lhs = 0;
  int rhs = 0;
  FindIndex(m_EvaluationCache, wrapped, lhs, rhs);
  CalculateCacheData(m_EvaluationCache, lhs, rhs, t - wrapped);
  return m_EvaluationCache.Evaluate(t);
}

template <class T>
float AnimationCurveTpl<T>::WrapOutside(float t) const requires std::is_same_v<T, float> {
  const float first = GetKey(0).time;
  const float last = GetKey(GetKeyCount() - 1).time;
  const float range = last - first;
  // One key (or coinciding ends): every behaviour lands on it, and the formulas below would divide by 0.
  if (range == 0.0f) return first;
  const float x = t - first;
  switch (t < first ? m_PreInfinity : m_PostInfinity) {
    case kInternalRepeat:
      return first + (x - range * std::floor(x / range));
    case kInternalPingPong:
      return first + range - std::fabs(x - 2.0f * range * std::floor(x / (2.0f * range)) - range);
    default:
      return t < first ? first : last;
  }
}

template <class T>
float AnimationCurveTpl<T>::WrapTime(float t) const requires std::is_same_v<T, float> {
  const int count = GetKeyCount();
  if (count == 0) return t;
  if (t < GetKey(0).time || t > GetKey(count - 1).time) return WrapOutside(t);
  return t;
}

template <class T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const requires std::is_same_v<T, float> {
  if (m_Curve.empty()) return T();
  const float wrapped = WrapTime(t);
  int lhs = 0;
  int rhs = 0;
  FindIndex(m_EvaluationCache, wrapped, lhs, rhs);
  const Keyframe& left = GetKey(lhs);
  const Keyframe& right = GetKey(rhs);
  if (IsStep(left.outSlope, right.inSlope)) return left.value;

  const float dx = right.time - left.time;
  float s = 0.0f;
  float m1 = 0.0f;
  float m2 = 0.0f;
  if (dx != 0.0f) {
    s = (wrapped - left.time) / dx;
    m1 = left.outSlope * dx;
    m2 = right.inSlope * dx;
  }
  const float s2 = s * s;
  const float s3 = s2 * s;
  return left.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + m1 * (s3 - 2.0f * s2 + s) + m2 * (s3 - s2) +
         right.value * (3.0f * s2 - 2.0f * s3);
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float factor) requires std::is_same_v<T, float> {
  for (Keyframe& key : m_Curve) {
    key.time *= factor;
    key.inSlope /= factor;
    key.outSlope /= factor;
  }
  InvalidateCache();
}

template class AnimationCurveTpl<float>;

// The vector and quaternion forms evaluate clamped only: they are instantiated member by member, leaving
// out the wrap-mode evaluation and time scaling that exist for float curves alone.
#define ORVEX_INSTANTIATE_CLAMPED_CURVE(T)                                                             \
  template void AnimationCurveTpl<T>::Cache::Invalidate();                                             \
  template AnimationCurveTpl<T>::AnimationCurveTpl();                                                  \
  template AnimationCurveTpl<T>::AnimationCurveTpl(const AnimationCurveTpl<T>&);                       \
  template AnimationCurveTpl<T>& AnimationCurveTpl<T>::operator=(const AnimationCurveTpl<T>&);         \
  template T AnimationCurveTpl<T>::EvaluateClamp(float) const;                                         \
  template int AnimationCurveTpl<T>::AddKey(const KeyframeTpl<T>&);                                    \
  template std::pair<float, float> AnimationCurveTpl<T>::GetRange() const;                             \
  template int AnimationCurveTpl<T>::FindSegmentContaining(float) const;                               \
  template void AnimationCurveTpl<T>::SetPreInfinity(int);                                             \
  template void AnimationCurveTpl<T>::SetPostInfinity(int);                                            \
  template void AnimationCurveTpl<T>::InvalidateCache();                                               \
  template void AnimationCurveTpl<T>::FindIndex(const AnimationCurveTpl<T>::Cache&, float, int&, int&) \
      const;                                                                                           \
  template void AnimationCurveTpl<T>::CalculateCacheData(AnimationCurveTpl<T>::Cache&, int, int, float) const;

ORVEX_INSTANTIATE_CLAMPED_CURVE(Vector3f)
ORVEX_INSTANTIATE_CLAMPED_CURVE(Quaternionf)
#undef ORVEX_INSTANTIATE_CLAMPED_CURVE

void ApplyStepToValue(const Keyframe& lhs, const Keyframe& rhs, float& value) {
  if (IsStep(lhs.outSlope, rhs.inSlope)) value = lhs.value;
}

void ApplyStepToValue(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value) {
  for (int k = 0; k < 3; ++k) {
    if (IsStep(lhs.outSlope[k], rhs.inSlope[k])) value[k] = lhs.value[k];
  }
}

void ApplyStepToValue(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                      Quaternionf& value) {
  if (AnyComponentIsStep(lhs, rhs, 4)) value = lhs.value;
}

void ApplyStepToSlope(const Keyframe& lhs, const Keyframe& rhs, float& slope) {
  if (IsStep(lhs.outSlope, rhs.inSlope)) slope = kInfinity;
}

void ApplyStepToSlope(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& slope) {
  StepSlopeComponents(lhs, rhs, slope, 3);
}

void ApplyStepToSlope(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                      Quaternionf& slope) {
  StepSlopeComponents(lhs, rhs, slope, 4);
}
