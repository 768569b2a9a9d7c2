#include "ScriptingApi/Math/Mathf.h"

#include <cmath>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "ScriptingApi/Core/Time.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<float(float)> s_GammaToLinearSpace(
    "OrvexEngine.Mathf::GammaToLinearSpace(System.Single)");
zemra::InternalCallSite<float(float)> s_LinearToGammaSpace(
    "OrvexEngine.Mathf::LinearToGammaSpace(System.Single)");

// 2^-123: eight times the smallest normal float, the floor of Approximately's tolerance.
constexpr float kApproximatelyFloor = 9.403955e-38f;

float Narrow(double value) {
  return static_cast<float>(value);
}

// Float-to-int of NaN, infinity or out-of-range values is undefined in C++: saturate, and NaN gives 0, as
// the device's conversion instruction does.
int32_t ToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}
}  // namespace

float Mathf::Clamp01(float value) {
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

float Mathf::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

int32_t Mathf::Clamp(int32_t value, int32_t min, int32_t max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Mathf::Max(const zemra::Array<float, 1>* values) {
  if (values == nullptr || values->GetLength() == 0) return 0.0f;
  float largest = (*values)[0];
  for (int32_t i = 1; i < values->GetLength(); ++i)
    if ((*values)[i] > largest) largest = (*values)[i];
  return largest;
}

float Mathf::Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

float Mathf::GammaToLinearSpace(float value) {
  return s_GammaToLinearSpace(value);
}

float Mathf::LinearToGammaSpace(float value) {
  return s_LinearToGammaSpace(value);
}

float Mathf::Sin(float f) {
  return Narrow(std::sin(static_cast<double>(f)));
}
float Mathf::Cos(float f) {
  return Narrow(std::cos(static_cast<double>(f)));
}
float Mathf::Tan(float f) {
  return Narrow(std::tan(static_cast<double>(f)));
}
float Mathf::Asin(float f) {
  return Narrow(std::asin(static_cast<double>(f)));
}
float Mathf::Acos(float f) {
  return Narrow(std::acos(static_cast<double>(f)));
}
float Mathf::Atan(float f) {
  return Narrow(std::atan(static_cast<double>(f)));
}
float Mathf::Atan2(float y, float x) {
  return Narrow(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Mathf::Sqrt(float f) {
  return Narrow(std::sqrt(static_cast<double>(f)));
}
float Mathf::Pow(float f, float p) {
  return Narrow(std::pow(static_cast<double>(f), static_cast<double>(p)));
}
float Mathf::Log10(float f) {
  return Narrow(std::log10(static_cast<double>(f)));
}
float Mathf::Ceil(float f) {
  return Narrow(std::ceil(static_cast<double>(f)));
}
float Mathf::Floor(float f) {
  return Narrow(std::floor(static_cast<double>(f)));
}

float Mathf::Log(float f, float p) {
  const double result = std::log(static_cast<double>(f)) / std::log(static_cast<double>(p));
  return Narrow(result + 0.0);  // a negative zero becomes zero
}

float Mathf::Abs(float f) {
  return std::fabs(f);
}

int32_t Mathf::Abs(int32_t value) {
  // The absolute value of INT32_MIN does not exist; it stays itself, as the wrapping negation gives.
  return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
}

float Mathf::Sign(float f) {
  return f >= 0.0f ? 1.0f : -1.0f;
}

double Mathf::RoundHalfToEven(double value) {
  double integral = 0.0;
  const double fraction = std::modf(value, &integral);
  if (value >= 0.0) {
    if (fraction != 0.5) return std::floor(value + 0.5);
    return std::fmod(integral, 2.0) == 0.0 ? integral : integral + 1.0;
  }
  if (fraction != -0.5) return std::ceil(value - 0.5);
  return std::fmod(integral, 2.0) == 0.0 ? integral : integral - 1.0;
}

float Mathf::Round(float f) {
  return Narrow(RoundHalfToEven(f));
}
int32_t Mathf::RoundToInt(float f) {
  return ToInt(RoundHalfToEven(f));
}
int32_t Mathf::CeilToInt(float f) {
  return ToInt(std::ceil(static_cast<double>(f)));
}
int32_t Mathf::FloorToInt(float f) {
  return ToInt(std::floor(static_cast<double>(f)));
}

float Mathf::Repeat(float t, float length) {
  return t - std::floor(t / length) * length;
}

float Mathf::PingPong(float t, float length) {
  return length - std::fabs(Repeat(t, length * 2.0f) - length);
}

float Mathf::DeltaAngle(float current, float target) {
  const float delta = Repeat(target - current, 360.0f);
  return delta > 180.0f ? delta - 360.0f : delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::SmoothStep(float from, float to, float t) {
  const float clamped = Clamp01(t);
  const float eased = -2.0f * clamped * clamped * clamped + 3.0f * clamped * clamped;
  return to * eased + from * (1.0f - eased);
}

float Mathf::InverseLerp(float from, float to, float value) {
  if (from < to) {
    if (value < from) return 0.0f;
    if (value > to) return 1.0f;
    return (value - from) / (to - from);
  }
  if (from > to) {
    if (value < to) return 1.0f;
    if (value > from) return 0.0f;
    return 1.0f - (value - to) / (from - to);
  }
  return 0.0f;
}

bool Mathf::Approximately(float a, float b) {
  return std::fabs(b - a) < Max(1e-06f * Max(std::fabs(a), std::fabs(b)), kApproximatelyFloor);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  const float requestedTarget = target;
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  // Never overshoot the target the caller asked for.
  if ((requestedTarget - current > 0.0f) == (result > requestedTarget)) {
    result = requestedTarget;
    currentVelocity = (result - requestedTarget) / deltaTime;
  }
  return result;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime) {
  return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, Time::get_deltaTime());
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
  return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed,
                    deltaTime);
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime) {
  return SmoothDampAngle(current, target, currentVelocity, smoothTime, Infinity, Time::get_deltaTime());
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Mathf, "OrvexEngine", "Mathf") {}
