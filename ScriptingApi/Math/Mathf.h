#pragma once

#include <cstdint>
#include <limits>

#include "Runtime/Scripting/Runtime/ClassOf.h"

namespace zemra {
template <class T, int32_t Rank>
class Array;
}  // namespace zemra

namespace OrvexEngine {

// The float helpers of the scripting API. All single precision; NaN falls through every comparison, so the
// clamps return a NaN unchanged and Min/Max return their second argument. An empty value type: no state.
struct Mathf {
  static float Clamp01(float value);
  // The min test wins when min > max.
  static float Clamp(float value, float min, float max);
  static int32_t Clamp(int32_t value, int32_t min, int32_t max);
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
  static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
  // The largest element, the first of equal maxima; 0 for an empty array.
  static float Max(const zemra::Array<float, 1>* values);
  // Clamps t first: never extrapolates.
  static float Lerp(float a, float b, float t);

  // Internal calls: the sRGB transfer functions.
  static float GammaToLinearSpace(float value);
  static float LinearToGammaSpace(float value);

  // Widened to double, narrowed back.
  static float Sin(float f);
  static float Cos(float f);
  static float Tan(float f);
  static float Asin(float f);
  static float Acos(float f);
  static float Atan(float f);
  static float Atan2(float y, float x);
  static float Sqrt(float f);
  static float Pow(float f, float p);
  static float Log(float f, float p);
  static float Log10(float f);
  static float Ceil(float f);
  static float Floor(float f);
  static float Abs(float f);
  static int32_t Abs(int32_t value);
  // 1 for 0 and above (also -0), else -1 (also NaN).
  static float Sign(float f);
  // Halves go to the even neighbour.
  static float Round(float f);
  static int32_t RoundToInt(float f);
  static int32_t CeilToInt(float f);
  static int32_t FloorToInt(float f);
  static double RoundHalfToEven(double value);

  static float Repeat(float t, float length);
  static float PingPong(float t, float length);
  static float DeltaAngle(float current, float target);
  // Not wrapped into a range.
  static float LerpAngle(float a, float b, float t);
  static float MoveTowards(float current, float target, float maxDelta);
  static float SmoothStep(float from, float to, float t);
  static float InverseLerp(float from, float to, float value);
  static bool Approximately(float a, float b);
  // A critically damped spring towards target; velocity is kept by the caller between steps.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  // With no speed limit and Time.deltaTime as the step.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                               float maxSpeed, float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime);

  static constexpr float Infinity = std::numeric_limits<float>::infinity();
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Mathf);
