#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Tests/Runtime/Core/Math/MathTestUtilities.h"
#include "Tests/Runtime/Core/Serialize/SerializeTestSupport.h"
#include "Tests/Support/LogCapture.h"

using math_test::AreNear;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kWrapLoop = 2;
constexpr int kWrapPingPong = 4;

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the field order of a key
Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f) {
  Keyframe key(time, value);
  key.inSlope = inSlope;
  key.outSlope = outSlope;
  return key;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): before, then after, as the curve stores them
AnimationCurve CurveOf(std::initializer_list<Keyframe> keys, int preWrap = 0, int postWrap = 0) {
  AnimationCurve curve;
  for (const Keyframe& key : keys)
    curve.AddKey(key);
  curve.SetPreInfinity(preWrap);
  curve.SetPostInfinity(postWrap);
  return curve;
}

// The Hermite basis over one segment, in double precision, as the reference for hand-computed values.
double Hermite(const Keyframe& a, const Keyframe& b, double t) {
  const double dx = double(b.time) - a.time;
  const double s = (t - a.time) / dx;
  return a.value * (2 * s * s * s - 3 * s * s + 1) + a.outSlope * dx * (s * s * s - 2 * s * s + s) +
         b.inSlope * dx * (s * s * s - s * s) + b.value * (3 * s * s - 2 * s * s * s);
}

// A fresh curve (0, 0) -> (2, 4) with flat ends: a smooth step, so "the value at 1" is unlike any other.
AnimationCurve SmoothStepTo4(int preWrap, int postWrap) {
  return CurveOf({Key(0, 0), Key(2, 4)}, preWrap, postWrap);
}

TEST(AnimationCurve, EvaluatesHermiteSegments) {
  const AnimationCurve unitStep = CurveOf({Key(0, 0), Key(1, 1)});
  EXPECT_FLOAT_EQ(0.5f, unitStep.Evaluate(0.5f));
  EXPECT_FLOAT_EQ(0.15625f, unitStep.Evaluate(0.25f));
  // Smooth step: the cubic is -2x^3 + 3x^2.
  EXPECT_FLOAT_EQ(-2.0f, unitStep.GetEvaluationCache().coeff[0]);
  EXPECT_FLOAT_EQ(3.0f, unitStep.GetEvaluationCache().coeff[1]);
  EXPECT_FLOAT_EQ(0.0f, unitStep.GetEvaluationCache().coeff[2]);
  EXPECT_FLOAT_EQ(0.0f, unitStep.GetEvaluationCache().coeff[3]);

  // Three keys with slopes, evaluated out of order so the cached walk goes both ways and jumps.
  const Keyframe a = Key(0, 0, 0, 1), b = Key(2, 4, 0, -3), c = Key(3, 1, 2, 0);
  const AnimationCurve curve = CurveOf({c, a, b});
  EXPECT_FLOAT_EQ(2.25f, curve.Evaluate(1.0f));  // c0 = -0.75, c1 = 2, c2 = 1: the hand value
  for (float t : {0.1f, 2.9f, 2.0f, 1.99f, 0.0f, 2.5f, 1.5f}) {
    SCOPED_TRACE(t);
    const double expected = t < 2.0f ? Hermite(a, b, t) : Hermite(b, c, t);
    EXPECT_NEAR(expected, curve.Evaluate(t), 1e-5);
    EXPECT_NEAR(expected, curve.EvaluateClamp(t), 1e-5);
    EXPECT_NEAR(expected, curve.EvaluateWithoutCache(t), 1e-5);
  }
}

TEST(AnimationCurve, ShortSegmentsUseTheMinimumSpanForCoefficients) {
  const AnimationCurve curve = CurveOf({Key(0, 0), Key(0.00001f, 1)});
  curve.Evaluate(0.000005f);
  const AnimationCurve::Cache& cache = curve.GetEvaluationCache();
  EXPECT_FLOAT_EQ(-2.0f / (0.0001f * 0.0001f * 0.0001f), cache.coeff[0]);
  EXPECT_FLOAT_EQ(3.0f / (0.0001f * 0.0001f), cache.coeff[1]);
  EXPECT_FLOAT_EQ(0.0f, cache.time);
  EXPECT_FLOAT_EQ(0.00001f, cache.timeEnd);
}

TEST(AnimationCurve, InfiniteSlopeHoldsTheLeftValue) {
  struct StepCase {
    Keyframe left, right;
  };
  const StepCase cases[] = {{Key(0, 5, 0, kInf), Key(1, 10)}, {Key(0, 5), Key(1, 10, kInf, 0)}};
  for (const StepCase& c : cases) {
    const AnimationCurve curve = CurveOf({c.left, c.right, Key(2, 0)}, kWrapPingPong, kWrapPingPong);
    for (float t : {0.0f, 0.5f, 0.999f}) {
      SCOPED_TRACE(t);
      EXPECT_EQ(5.0f, curve.Evaluate(t));
      EXPECT_EQ(5.0f, curve.EvaluateClamp(t));
      EXPECT_EQ(5.0f, curve.EvaluateWithoutCache(t));
    }
    // Ping-pong evaluates without the cache: t = 3.5 wraps to 0.5, inside the stepped segment.
    EXPECT_EQ(5.0f, curve.Evaluate(3.5f));
    // The next segment is a normal cubic again.
    EXPECT_NEAR(Hermite(c.right, Key(2, 0), 1.5), curve.Evaluate(1.5f), 1e-5);
  }
}

TEST(AnimationCurve, RepeatCachesTheSegmentShiftedToTheRealTime) {
  AnimationCurve curve = SmoothStepTo4(kWrapLoop, kWrapLoop);
  EXPECT_FLOAT_EQ(2.0f, curve.Evaluate(5.0f));  // the value at 1
  EXPECT_FLOAT_EQ(4.0f, curve.GetEvaluationCache().time);
  EXPECT_FLOAT_EQ(6.0f, curve.GetEvaluationCache().timeEnd);
  EXPECT_FLOAT_EQ(0.625f, curve.Evaluate(4.5f));   // a cache hit: the value at 0.5
  EXPECT_FLOAT_EQ(0.625f, curve.Evaluate(-1.5f));  // before the start: also the value at 0.5
  EXPECT_FLOAT_EQ(0.0f, curve.Evaluate(2.0f));     // the last key time starts the next repetition
  EXPECT_FLOAT_EQ(0.5f, curve.WrapTime(6.5f));
  EXPECT_FLOAT_EQ(1.5f, curve.WrapTime(-0.5f));
}

TEST(AnimationCurve, PingPongMirrorsEveryOtherRepetitionWithoutCaching) {
  const AnimationCurve curve = SmoothStepTo4(kWrapPingPong, kWrapPingPong);
  const struct {
    float t, wrapped;
  } cases[] = {{3.0f, 1.0f}, {5.0f, 1.0f}, {2.5f, 1.5f}, {4.5f, 0.5f}, {-0.5f, 0.5f}, {-2.5f, 1.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(c.wrapped, curve.WrapTime(c.t));
    EXPECT_NEAR(Hermite(Key(0, 0), Key(2, 4), c.wrapped), curve.Evaluate(c.t), 1e-5);
    EXPECT_EQ(kInf, curve.GetEvaluationCache().time);
  }
}

TEST(AnimationCurve, ClampHoldsTheEndValuesWithWideCaches) {
  AnimationCurve curve = CurveOf({Key(0, 3), Key(1, 7)});
  EXPECT_EQ(3.0f, curve.Evaluate(-5.0f));
  EXPECT_EQ(-1005.0f, curve.GetEvaluationCache().time);
  EXPECT_EQ(0.0f, curve.GetEvaluationCache().timeEnd);
  EXPECT_EQ(7.0f, curve.Evaluate(1.0f));
  EXPECT_EQ(1.0f, curve.GetEvaluationCache().time);
  EXPECT_EQ(kInf, curve.GetEvaluationCache().timeEnd);
  EXPECT_FLOAT_EQ(0.0f, curve.WrapTime(-5.0f));
  EXPECT_FLOAT_EQ(1.0f, curve.WrapTime(9.0f));

  EXPECT_EQ(3.0f, curve.EvaluateClamp(-5.0f));
  EXPECT_EQ(-1005.0f, curve.GetClampCache().time);
  EXPECT_EQ(7.0f, curve.EvaluateClamp(2.0f));
  EXPECT_EQ(1.0f, curve.GetClampCache().time);
  // The clamp cache serves clamped callers while the evaluation cache keeps its own segment.
  curve.SetPostInfinity(kWrapLoop);
  EXPECT_FLOAT_EQ(5.0f, curve.Evaluate(1.5f));
  EXPECT_EQ(7.0f, curve.EvaluateClamp(1.5f));
  EXPECT_EQ(2.0f, curve.GetEvaluationCache().timeEnd);
  EXPECT_EQ(kInf, curve.GetClampCache().timeEnd);
  EXPECT_FLOAT_EQ(5.0f, curve.Evaluate(1.5f));
}

TEST(AnimationCurve, FewerThanTwoKeysEvaluateToTheKeyOrZero) {
  const AnimationCurve empty;
  const AnimationCurve single = CurveOf({Key(1, 6, kInf, 3)}, kWrapLoop, kWrapPingPong);
  for (float t : {-100.0f, 0.0f, 1.0f, 2.5f}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(0.0f, empty.Evaluate(t));
    EXPECT_EQ(0.0f, empty.EvaluateClamp(t));
    EXPECT_EQ(0.0f, empty.EvaluateWithoutCache(t));
    EXPECT_EQ(6.0f, single.Evaluate(t));
    EXPECT_EQ(6.0f, single.EvaluateClamp(t));
    EXPECT_EQ(6.0f, single.EvaluateWithoutCache(t));
    EXPECT_EQ(1.0f, single.WrapTime(t));
  }
  EXPECT_EQ(kInf, empty.GetRange().first);
  EXPECT_EQ(-kInf, empty.GetRange().second);
}

TEST(AnimationCurve, NonFiniteTimesStayDefined) {
  for (int wrap : {0, kWrapLoop, kWrapPingPong}) {
    SCOPED_TRACE(wrap);
    const AnimationCurve curve = CurveOf({Key(0, 3), Key(1, 7, 1, 1), Key(2, 5)}, wrap, wrap);
    for (float t : {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, 1e30f, -1e30f}) {
      curve.Evaluate(t);
      curve.EvaluateClamp(t);
      curve.EvaluateWithoutCache(t);
    }
  }
  // Clamped, the ends hold even at infinity, and a repeated call (which may hit the cache) agrees.
  const AnimationCurve clamped = CurveOf({Key(0, 3), Key(1, 7)});
  for (int repeat = 0; repeat < 2; ++repeat) {
    EXPECT_EQ(3.0f, clamped.Evaluate(-kInf));
    EXPECT_EQ(7.0f, clamped.Evaluate(kInf));
    EXPECT_EQ(3.0f, clamped.EvaluateClamp(-kInf));
    EXPECT_EQ(7.0f, clamped.EvaluateClamp(kInf));
  }
  EXPECT_TRUE(std::isnan(clamped.Evaluate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRefusesDuplicateTimes) {
  AnimationCurve curve;
  EXPECT_EQ(0, curve.AddKey(Key(2, 20)));
  EXPECT_EQ(0, curve.AddKey(Key(0, 0)));
  EXPECT_EQ(2, curve.AddKey(Key(3, 30)));
  EXPECT_EQ(1, curve.AddKey(Key(1, 10)));
  curve.Evaluate(1.5f);
  EXPECT_EQ(-1, curve.AddKey(Key(1, 99)));
  EXPECT_EQ(kInf, curve.GetEvaluationCache().time);  // invalidated even when nothing was inserted
  ASSERT_EQ(4, curve.GetKeyCount());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(float(i), curve.GetKey(i).time);
    EXPECT_EQ(float(i * 10), curve.GetKey(i).value);
  }
  EXPECT_EQ(0.0f, curve.GetRange().first);
  EXPECT_EQ(3.0f, curve.GetRange().second);
}

TEST(AnimationCurve, FindSegmentContainingIsStrictlyInside) {
  const AnimationCurve curve = CurveOf({Key(0, 0), Key(1, 0), Key(3, 0)});
  const struct {
    float t;
    int segment;
  } cases[] = {{0.0f, -1},
               {0.5f, 0},
               {1.0f, 1},
               {2.9f, 1},
               {3.0f, -1},
               {-1.0f, -1},
               {std::numeric_limits<float>::quiet_NaN(), -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(c.segment, curve.FindSegmentContaining(c.t));
  }
}

// Whatever segment the cache starts from, the walk and the search land on the keys around t.
TEST(AnimationCurve, FindIndexAgreesFromEveryStartingSegment) {
  AnimationCurve curve;
  const float times[] = {0.0f, 0.5f, 0.75f, 2.0f, 2.1f, 4.0f, 7.0f, 7.5f, 9.0f, 12.0f};
  for (float time : times)
    curve.AddKey(Key(time, 0));
  const int count = curve.GetKeyCount();
  AnimationCurve::Cache hint = curve.GetEvaluationCache();
  for (int start = -1; start <= count; ++start) {
    hint.index = start;
    for (float t = 0.0f; t <= 12.0f; t += 0.25f) {
      SCOPED_TRACE(testing::Message() << "start " << start << " t " << t);
      int lhs = -2, rhs = -2;
      curve.FindIndex(hint, t, lhs, rhs);
      if (t == 12.0f) {
        EXPECT_EQ(count - 1, lhs);
        EXPECT_EQ(count - 1, rhs);
      } else {
        EXPECT_EQ(lhs + 1, rhs);
        EXPECT_LE(curve.GetKey(lhs).time, t);
        EXPECT_LT(t, curve.GetKey(rhs).time);
      }
    }
  }
  // A time that rounds to just before the first key uses the first segment, never a key before it.
  int lhs = -2, rhs = -2;
  curve.FindIndex(hint, -0.001f, lhs, rhs);
  EXPECT_EQ(0, lhs);
  EXPECT_EQ(1, rhs);
}

TEST(AnimationCurve, ScaleTimeStretchesWithoutChangingShape) {
  const Keyframe a = Key(0, 1, 0, 2), b = Key(1, 3, -1, 0);
  AnimationCurve curve = CurveOf({a, b});
  curve.Evaluate(0.5f);
  curve.ScaleTime(2.0f);
  EXPECT_EQ(kInf, curve.GetEvaluationCache().time);
  EXPECT_EQ(2.0f, curve.GetKey(1).time);
  EXPECT_EQ(1.0f, curve.GetKey(0).outSlope);
  EXPECT_EQ(-0.5f, curve.GetKey(1).inSlope);
  for (float t : {0.25f, 0.5f, 0.8f})
    EXPECT_NEAR(Hermite(a, b, t), curve.Evaluate(2.0f * t), 1e-5);
}

TEST(AnimationCurve, CopiesAreIndependentValues) {
  AnimationCurve original = CurveOf({Key(0, 0), Key(1, 1)}, kWrapLoop, kWrapLoop);
  original.Evaluate(0.5f);
  AnimationCurve copy(original);
  EXPECT_EQ(original.GetEvaluationCache().time, copy.GetEvaluationCache().time);
  original.AddKey(Key(2, 5));
  EXPECT_EQ(2, copy.GetKeyCount());
  EXPECT_FLOAT_EQ(0.5f, copy.Evaluate(1.5f));  // still repeating the two-key curve
  copy = original;
  EXPECT_EQ(3, copy.GetKeyCount());
  EXPECT_FLOAT_EQ(original.Evaluate(1.5f), copy.Evaluate(1.5f));
}

TEST(AnimationCurve, WrapModesMapToInternalCodes) {
  const struct {
    int wrapMode;
    int32_t internal;
  } cases[] = {{2, AnimationCurve::kInternalRepeat}, {4, AnimationCurve::kInternalPingPong},
               {8, AnimationCurve::kInternalClamp},  {0, AnimationCurve::kInternalClamp},
               {1, AnimationCurve::kInternalClamp},  {-1, AnimationCurve::kInternalClamp}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wrapMode);
    AnimationCurve curve;
    curve.SetPreInfinity(c.wrapMode);
    curve.SetPostInfinity(4);
    const std::vector<uint8_t> bytes = WriteToBytes(curve);
    ASSERT_EQ(12u, bytes.size());
    int32_t pre = 0, post = 0;
    memcpy(&pre, &bytes[4], 4);
    memcpy(&post, &bytes[8], 4);
    EXPECT_EQ(c.internal, pre);
    EXPECT_EQ(AnimationCurve::kInternalPingPong, post);
  }
  AnimationCurve fresh;  // no keys, clamped on both sides: the smallest binary form
  EXPECT_EQ(Bytes({0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}), WriteToBytes(fresh));
  EXPECT_EQ(12u, SerializeTraits<AnimationCurve>::kMinimumBinarySize);
}

TEST(AnimationCurve, VectorCurvesStepPerComponent) {
  KeyframeTpl<Vector3f> left(0, Vector3f(1, 2, 3));
  KeyframeTpl<Vector3f> right(1, Vector3f(5, 6, 7));
  left.outSlope = Vector3f(kInf, 0, 0);
  right.inSlope = Vector3f(0, 0, kInf);
  AnimationCurveVec3 curve;
  curve.AddKey(left);
  curve.AddKey(right);
  // x and z are stepped; y is the smooth step from 2 to 6.
  EXPECT_PRED_FORMAT3(AreNear, Vector3f(1, 4, 3), curve.EvaluateClamp(0.5f), 1e-6f);
  EXPECT_PRED_FORMAT3(AreNear, Vector3f(5, 6, 7), curve.EvaluateClamp(3.0f), 0.0f);
  EXPECT_PRED_FORMAT3(AreNear, Vector3f(1, 2, 3), curve.EvaluateClamp(-3.0f), 0.0f);

  Vector3f value(9, 9, 9), slope(0, 0, 0);
  ApplyStepToValue(left, right, value);
  ApplyStepToSlope(left, right, slope);
  EXPECT_PRED_FORMAT3(AreNear, Vector3f(1, 9, 3), value, 0.0f);
  EXPECT_EQ(kInf, slope.x);
  EXPECT_EQ(0.0f, slope.y);
  EXPECT_EQ(kInf, slope.z);
}

TEST(AnimationCurve, QuaternionCurvesStepWholeValues) {
  KeyframeTpl<Quaternionf> left(0, Quaternionf(0, 0, 0, 1));
  KeyframeTpl<Quaternionf> right(2, Quaternionf(1, 0, 0, 0));
  AnimationCurveQuat curve;
  curve.AddKey(left);
  curve.AddKey(right);
  // Not normalised: the components follow their own smooth steps.
  EXPECT_PRED_FORMAT3(AreNear, Quaternionf(0.5f, 0, 0, 0.5f), curve.EvaluateClamp(1.0f), 1e-6f);

  left.outSlope = Quaternionf(0, kInf, 0, 0);
  curve = AnimationCurveQuat();
  curve.AddKey(left);
  curve.AddKey(right);
  EXPECT_PRED_FORMAT3(AreNear, Quaternionf(0, 0, 0, 1), curve.EvaluateClamp(1.0f), 0.0f);

  Quaternionf value(9, 9, 9, 9), slope(0, 0, 0, 0);
  ApplyStepToValue(left, right, value);
  ApplyStepToSlope(left, right, slope);
  EXPECT_PRED_FORMAT3(AreNear, Quaternionf(0, 0, 0, 1), value, 0.0f);
  EXPECT_EQ(0.0f, slope.x);
  EXPECT_EQ(kInf, slope.y);

  float floatValue = 9, floatSlope = 0;
  ApplyStepToValue(Key(0, 1, 0, kInf), Key(1, 2), floatValue);
  ApplyStepToSlope(Key(0, 1, 0, kInf), Key(1, 2), floatSlope);
  EXPECT_EQ(1.0f, floatValue);
  EXPECT_EQ(kInf, floatSlope);
}

// The stored form of a float curve, built field by field.
std::vector<uint8_t> StoredCurve(const std::vector<Keyframe>& keys, int32_t preInfinity,
                                 int32_t postInfinity) {
  std::vector<uint8_t> bytes;
  auto append = [&bytes](const auto& value) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(value));
  };
  append(static_cast<int32_t>(keys.size()));
  for (const Keyframe& key : keys) {
    append(key.time);
    append(key.value);
    append(key.inSlope);
    append(key.outSlope);
  }
  append(preInfinity);
  append(postInfinity);
  return bytes;
}

// Keys (0, 0, slopes 0) and (1, 1, in 0.5, out -2), pre-infinity repeat, post-infinity ping-pong.
const std::vector<uint8_t> kFloatCurveBytes = Bytes({
    2, 0, 0,    0,                       // m_Curve: key count
    0, 0, 0,    0,    0, 0, 0,    0,     // time 0, value 0
    0, 0, 0,    0,    0, 0, 0,    0,     // inSlope 0, outSlope 0
    0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F,  // time 1, value 1
    0, 0, 0,    0x3F, 0, 0, 0,    0xC0,  // inSlope 0.5, outSlope -2
    1, 0, 0,    0,                       // m_PreInfinity: repeat
    0, 0, 0,    0,                       // m_PostInfinity: ping-pong
});

TEST(AnimationCurveSerialization, WritesAndReadsTheGoldenLayout) {
  AnimationCurve curve = CurveOf({Key(0, 0), Key(1, 1, 0.5f, -2)}, kWrapLoop, kWrapPingPong);
  EXPECT_EQ(kFloatCurveBytes, WriteToBytes(curve));

  // Read over a curve with other keys and a filled cache: the cache must not survive.
  AnimationCurve read = CurveOf({Key(0, 100), Key(5, 200), Key(6, 0)});
  EXPECT_FLOAT_EQ(150.0f, read.Evaluate(2.5f));
  LogCapture log;
  EXPECT_EQ(kFloatCurveBytes.size(), ReadFromBytes(kFloatCurveBytes, read, 0, 8));
  EXPECT_TRUE(log.Empty()) << log.Text();
  ASSERT_EQ(2, read.GetKeyCount());
  EXPECT_EQ(kInf, read.GetEvaluationCache().time);
  EXPECT_EQ(kInf, read.GetClampCache().time);
  EXPECT_EQ(0.5f, read.GetKey(1).inSlope);
  EXPECT_EQ(-2.0f, read.GetKey(1).outSlope);
  EXPECT_EQ(kFloatCurveBytes, WriteToBytes(read));
  // The wrap codes came back too: repeat before the start, ping-pong after the end.
  EXPECT_NEAR(Hermite(Key(0, 0), Key(1, 1, 0.5f, -2), 0.25), read.Evaluate(-0.75f), 1e-5);
  EXPECT_NEAR(Hermite(Key(0, 0), Key(1, 1, 0.5f, -2), 0.75), read.Evaluate(1.25f), 1e-5);
}

TEST(AnimationCurveSerialization, VectorAndQuaternionKeysAreTheirPlainFloats) {
  KeyframeTpl<Vector3f> key(0.5f, Vector3f(1, 2, 3));
  key.inSlope = Vector3f(4, 5, 6);
  key.outSlope = Vector3f(7, 8, 9);
  AnimationCurveVec3 curve;
  curve.AddKey(key);
  curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f(0, 0, 0)));
  const std::vector<uint8_t> bytes = WriteToBytes(curve);
  ASSERT_EQ(4u + 2 * 40 + 8, bytes.size());
  float floats[10];
  memcpy(floats, &bytes[4], sizeof(floats));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(i == 0 ? 0.5f : float(i), floats[i]);

  AnimationCurveVec3 read;
  ReadFromBytes(bytes, read);
  ASSERT_EQ(2, read.GetKeyCount());
  EXPECT_PRED_FORMAT3(AreNear, Vector3f(7, 8, 9), read.GetKey(0).outSlope, 0.0f);
  EXPECT_EQ(bytes, WriteToBytes(read));

  AnimationCurveQuat rotations;
  rotations.AddKey(KeyframeTpl<Quaternionf>(0, Quaternionf(1, 2, 3, 4)));
  const std::vector<uint8_t> quaternionBytes = WriteToBytes(rotations);
  ASSERT_EQ(4u + 52 + 8, quaternionBytes.size());
  AnimationCurveQuat readRotations;
  ReadFromBytes(quaternionBytes, readRotations);
  EXPECT_PRED_FORMAT3(AreNear, Quaternionf(1, 2, 3, 4), readRotations.GetKey(0).value, 0.0f);
}

TEST(AnimationCurveSerialization, ImpossibleKeyCountAllocatesNothing) {
  std::vector<uint8_t> bytes = kFloatCurveBytes;
  bytes[3] = 0x10;  // 268435458 keys in 44 bytes
  AnimationCurve read = CurveOf({Key(0, 1), Key(1, 2)});
  LogCapture log;
  ReadFromBytes(bytes, read);
  EXPECT_FALSE(log.Empty());
  EXPECT_EQ(0, read.GetKeyCount());
  EXPECT_EQ(0.0f, read.Evaluate(0.5f));
}

// Stored keys are not checked for order, nor wrap codes for range; evaluation must stay inside the key
// array anyway.
TEST(AnimationCurveSerialization, UnorderedStoredKeysEvaluateInRange) {
  for (int32_t wrap : {0, 1, 2, 7}) {
    SCOPED_TRACE(wrap);
    const std::vector<uint8_t> bytes = StoredCurve({Key(0, 1), Key(5, 2), Key(1, 3), Key(2, 4)}, wrap, wrap);
    AnimationCurve unordered;
    ReadFromBytes(bytes, unordered);
    ASSERT_EQ(4, unordered.GetKeyCount());
    for (float t = -3.0f; t <= 8.0f; t += 0.125f) {
      EXPECT_TRUE(std::isfinite(unordered.Evaluate(t))) << t;
      EXPECT_TRUE(std::isfinite(unordered.EvaluateClamp(t))) << t;
      EXPECT_TRUE(std::isfinite(unordered.EvaluateWithoutCache(t))) << t;
    }
  }
}

TEST(AnimationCurveSerialization, TypeTreeDescribesKeysAndWrapCodes) {
  TypeTree tree;
  TypeTreeTransfer transfer(tree, 0);
  AnimationCurve curve;
  transfer.Transfer(curve, "curve");
  EXPECT_EQ("AnimationCurve", tree.m_Type);
  EXPECT_EQ(2, tree.m_Version);
  const TypeTree* key = FindTypeTreeNode(tree, "m_Curve.Array.data");
  ASSERT_NE(nullptr, key);
  EXPECT_EQ("Keyframe", key->m_Type);
  EXPECT_EQ(16, key->m_ByteSize);
  const char* keyFields[] = {"time", "value", "inSlope", "outSlope"};
  int i = 0;
  for (const TypeTree& field : key->m_Children) {
    EXPECT_EQ(keyFields[i++], field.m_Name);
    EXPECT_EQ("float", field.m_Type);
    EXPECT_EQ(0u, field.m_MetaFlag);
  }
  EXPECT_EQ("vector", FindTypeTreeNode(tree, "m_Curve")->m_Type);
  EXPECT_EQ("int", FindTypeTreeNode(tree, "m_PreInfinity")->m_Type);
  EXPECT_EQ("int", FindTypeTreeNode(tree, "m_PostInfinity")->m_Type);
  EXPECT_EQ(3u, tree.m_Children.size());

  TypeTree vectorTree;
  TypeTreeTransfer vectorTransfer(vectorTree, 0);
  AnimationCurveVec3 vectorCurve;
  vectorTransfer.Transfer(vectorCurve, "curve");
  const TypeTree* value = FindTypeTreeNode(vectorTree, "m_Curve.Array.data.outSlope");
  ASSERT_NE(nullptr, value);
  EXPECT_EQ("Vector3f", value->m_Type);
  EXPECT_EQ(12, value->m_ByteSize);
  EXPECT_EQ(0x200000u, value->m_MetaFlag);
  EXPECT_EQ(40, FindTypeTreeNode(vectorTree, "m_Curve.Array.data")->m_ByteSize);
  EXPECT_NE(nullptr, FindTypeTreeNode(vectorTree, "m_Curve.Array.data.value.z"));
}

class CountingFunctor : public GenerateIDFunctor {
 public:
  int32_t GenerateInstanceID(int32_t instanceID, uint32_t) override {
    ++calls;
    return instanceID;
  }
  int calls = 0;
};

TEST(AnimationCurveSerialization, RemappingFindsNoReferences) {
  CountingFunctor functor;
  PPtrRemapTransfer transfer(functor, true);
  AnimationCurve curve = CurveOf({Key(0, 1), Key(1, 2)});
  transfer.Transfer(curve, "curve");
  EXPECT_EQ(0, functor.calls);
  EXPECT_EQ(2, curve.GetKeyCount());
}

}  // namespace
