#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/DynamicArray.h"

// One key of a curve: its time, value and the slopes with which the curve enters and leaves it. A slope of
// +infinity marks a step: the segment touching it holds the left key's value. The three value types (float,
// Vector3f, Quaternionf) are plain floats without padding, so a key is 16, 40 or 52 bytes in files.
template <class T>
struct KeyframeTpl {
  float time;
  T value;
  T inSlope;
  T outSlope;

  KeyframeTpl() = default;
  KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue), inSlope(), outSlope() {}

  static const char* GetTypeString() { return "Keyframe"; }
  static constexpr size_t kMinimumBinarySize = sizeof(float) + 3 * sizeof(T);

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value", kValueFieldFlags);
    transfer.Transfer(inSlope, "inSlope", kValueFieldFlags);
    transfer.Transfer(outSlope, "outSlope", kValueFieldFlags);
  }

 private:
  // Vector-valued fields carry the compact-value flag in type trees, as every stored vector value does.
  static constexpr uint32_t kValueFieldFlags = std::is_same_v<T, float> ? 0u : 0x200000u;
};

using Keyframe = KeyframeTpl<float>;

// A keyframed curve: cubic Hermite segments between keys sorted by strictly ascending time, with a wrap
// behaviour before the first and after the last key. Float curves serve every animated float property;
// the vector and quaternion forms serve clip positions, scales and rotations and evaluate clamped only.
//
// Evaluation remembers the cubic of the last segment it used, because consecutive evaluations usually land
// in the same segment. There are two such caches, so a caller that wraps and one that clamps do not evict
// each other. Evaluation writes the caches: a curve is evaluated by one thread at a time.
template <class T>
class AnimationCurveTpl {
 public:
  using Keyframe = KeyframeTpl<T>;
  using KeyframeArray = DynamicArray<Keyframe>;

  // Wrap behaviour as stored; set from the scripting wrap modes with SetPreInfinity / SetPostInfinity.
  enum InternalWrapMode : int32_t { kInternalPingPong = 0, kInternalRepeat = 1, kInternalClamp = 2 };

  // The cubic of one segment: value = ((c0 x + c1) x + c2) x + c3 with x = t - time, for
  // time <= t < timeEnd. Invalid with index 0 and time +infinity, which no t satisfies.
  struct Cache {
    int index;
    float time;
    float timeEnd;
    T coeff[4];

    bool Covers(float t) const { return time <= t && t < timeEnd; }
    T Evaluate(float t) const {
      const float x = t - time;
      return ((coeff[0] * x + coeff[1]) * x + coeff[2]) * x + coeff[3];
    }
    void Invalidate();
  };

  AnimationCurveTpl();
  AnimationCurveTpl(const AnimationCurveTpl& other);
  AnimationCurveTpl& operator=(const AnimationCurveTpl& other);
  ~AnimationCurveTpl() = default;

  // The value at t with the pre- and post-infinity behaviour, through the evaluation cache.
  T Evaluate(float t) const requires std::is_same_v<T, float>;
  // The value at t clamped to the key range, through the clamp cache; 0 without keys.
  T EvaluateClamp(float t) const;

  // Inserts in time order and returns the index, or -1 (nothing inserted) when a key has exactly that time.
  int AddKey(const Keyframe& key);
  int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
  const Keyframe& GetKey(int index) const { return m_Curve[static_cast<size_t>(index)]; }

  // (first key time, last key time); (+infinity, -infinity) without keys.
  std::pair<float, float> GetRange() const;
  // The segment i (keys i and i + 1) holding t, or -1 unless first time < t < last time.
  int FindSegmentContaining(float t) const;

  // From the scripting wrap modes: 2 (loop) repeats, 4 (ping-pong) ping-pongs, anything else clamps.
  void SetPreInfinity(int wrapMode);
  void SetPostInfinity(int wrapMode);
  void InvalidateCache();
  // Stretches the curve in time: key times are multiplied by the factor and slopes divided by it.
  void ScaleTime(float factor) requires std::is_same_v<T, float>;

  // Building blocks of evaluation, also used by callers that prepare their own segment polynomials.
  // FindIndex: the keys (lhs, rhs) around t, walking from the cache's segment before searching.
  void FindIndex(const Cache& cache, float t, int& lhs, int& rhs) const;
  // Fills the cache with the segment from key lhs to key rhs, shifted in time by timeOffset.
  void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
  // The value at t with the wrap behaviour, from the keys directly (the caches are left alone).
  T EvaluateWithoutCache(float t) const requires std::is_same_v<T, float>;
  // t mapped into the key range by the pre- or post-infinity behaviour.
  float WrapTime(float t) const requires std::is_same_v<T, float>;

  const Cache& GetEvaluationCache() const { return m_EvaluationCache; }
  const Cache& GetClampCache() const { return m_ClampCache; }

  static const char* GetTypeString() { return "AnimationCurve"; }
  // The key count and the two infinity codes.
  static constexpr size_t kMinimumBinarySize = 3 * sizeof(int32_t);
  // "m_Curve" (a vector of "Keyframe"), "m_PreInfinity", "m_PostInfinity" holding the internal codes;
  // reading invalidates both caches.
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);

 private:
  // The key array as the transfers see a container: a "vector" they can size, fill and walk.
  class KeyVector {
   public:
    using value_type = Keyframe;
    explicit KeyVector(KeyframeArray& keys) : m_Keys(keys) {}
    static const char* GetTypeString() { return "vector"; }
    static constexpr size_t kMinimumBinarySize = sizeof(int32_t);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) {
      transfer.TransferSTLStyleArray(*this);
    }

    size_t size() const { return m_Keys.size(); }
    bool empty() const { return m_Keys.empty(); }
    Keyframe* data() { return m_Keys.data(); }
    Keyframe* begin() { return m_Keys.begin(); }
    Keyframe* end() { return m_Keys.end(); }
    void clear() { m_Keys.clear(); }
    // New keys are zero. Stops short when storage cannot be had; the transfers then fill what exists.
    void resize(size_t count) {
      m_Keys.clear();
      if (!m_Keys.reserve(count)) return;
      for (size_t i = 0; i < count; ++i)
        m_Keys.push_back(Keyframe{});
    }

   private:
    KeyframeArray& m_Keys;
  };

  int FirstKeyAfter(float t) const;
  T EvaluateRepeated(float t) const requires std::is_same_v<T, float>;
  T HoldFirstKey(Cache& cache, float t) const;
  T HoldLastKey(Cache& cache) const;
  // t before the first key by the pre-infinity behaviour, after the last by the post-infinity one.
  float WrapOutside(float t) const requires std::is_same_v<T, float>;

  mutable Cache m_EvaluationCache;
  mutable Cache m_ClampCache;
  KeyframeArray m_Curve;
  int32_t m_PreInfinity;
  int32_t m_PostInfinity;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

template <class T>
template <class TransferFunction>
void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer) {
  transfer.SetVersion(2);
  KeyVector keys(m_Curve);
  transfer.Transfer(keys, "m_Curve");
  transfer.Transfer(m_PreInfinity, "m_PreInfinity");
  transfer.Transfer(m_PostInfinity, "m_PostInfinity");
  if constexpr (TransferFunction::IsReading()) InvalidateCache();
}

// For callers that compute values and slopes of a segment themselves: a stepped segment (left key's
// outSlope or right key's inSlope +infinity) holds the left value, and its slope is +infinity. Vector keys
// step per component; a quaternion value steps whole when any component does, its slope per component.
void ApplyStepToValue(const Keyframe& lhs, const Keyframe& rhs, float& value);
void ApplyStepToValue(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value);
void ApplyStepToValue(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                      Quaternionf& value);
void ApplyStepToSlope(const Keyframe& lhs, const Keyframe& rhs, float& slope);
void ApplyStepToSlope(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& slope);
void ApplyStepToSlope(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs,
                      Quaternionf& slope);
