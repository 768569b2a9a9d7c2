#include "Runtime/Bindings/RandomBindings.h"

#include <cmath>
#include <ctime>

#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/Vector2.h"
#include "ScriptingApi/Math/Vector3.h"

namespace RandomBindings {

namespace {

constexpr uint32_t kSeedMultiplier = 1812433253u;
// 1 / 8388607 rounded to float (bits 0x34000001): 23 random bits map onto [0, 1] with both ends reachable.
constexpr float kUnitScale = 1.0f / 8388607.0f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kOneThird = 0.33333334f;
constexpr float kSmallestRotationLength = 0.00001f;

struct ScriptRandom {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
  uint32_t w = 0;

  explicit ScriptRandom(uint32_t seed) { Reseed(seed); }

  void Reseed(uint32_t seed) {
    x = seed;
    y = kSeedMultiplier * x + 1;
    z = kSeedMultiplier * y + 1;
    w = kSeedMultiplier * z + 1;
  }

  uint32_t Next() {
    uint32_t t = x ^ (x << 11);
    t ^= t >> 8;
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t;
    return w;
  }

  float NextUnit() { return static_cast<float>(Next() & 0x7FFFFFu) * kUnitScale; }
};

ScriptRandom& Generator() {
  static ScriptRandom generator(static_cast<uint32_t>(std::time(nullptr)));
  return generator;
}

// a at u = 1, b at u = 0.
float Between(float a, float b, float u) {
  return a * u + b * (1.0f - u);
}

// A point on the unit sphere from two draws.
OrvexEngine::Vector3 OnUnitSphere(float u1, float u2) {
  const float z = 1.0f - 2.0f * u1;
  const float angle = Between(0.0f, kTwoPi, u2);
  const float radius = std::sqrt(1.0f - z * z);
  return {radius * std::cos(angle), radius * std::sin(angle), z};
}

}  // namespace

void Seed(uint32_t seed) {
  Generator().Reseed(seed);
}

uint32_t NextRaw() {
  return Generator().Next();
}

float get_value() {
  return Generator().NextUnit();
}

float Range(float min, float max) {
  return Between(min, max, Generator().NextUnit());
}

int32_t RandomRangeInt(int32_t min, int32_t max) {
  // The width is taken in unsigned arithmetic, so the widest range (INT32_MIN, INT32_MAX) does not overflow.
  const uint32_t low = static_cast<uint32_t>(min);
  const uint32_t high = static_cast<uint32_t>(max);
  if (min < max) return static_cast<int32_t>(low + Generator().Next() % (high - low));
  if (min > max) return static_cast<int32_t>(low - Generator().Next() % (low - high));
  return min;
}

void INTERNAL_get_onUnitSphere(OrvexEngine::Vector3& value) {
  const float u1 = Generator().NextUnit();
  const float u2 = Generator().NextUnit();
  value = OnUnitSphere(u1, u2);
}

void INTERNAL_get_insideUnitSphere(OrvexEngine::Vector3& value) {
  const float u1 = Generator().NextUnit();
  const float u2 = Generator().NextUnit();
  const float u3 = Generator().NextUnit();
  value = OnUnitSphere(u1, u2) * std::pow(u3, kOneThird);
}

void GetRandomUnitCircle(OrvexEngine::Vector2& value) {
  const float u1 = Generator().NextUnit();
  const float u2 = Generator().NextUnit();
  const float angle = Between(0.0f, kTwoPi, u1);
  const float radius = std::sqrt(1.0f - u2);
  value = {radius * std::cos(angle), radius * std::sin(angle)};
}

void INTERNAL_get_rotation(OrvexEngine::Quaternion& value) {
  float q[4];
  for (float& component : q)
    component = 1.0f - 2.0f * Generator().NextUnit();
  const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (length < kSmallestRotationLength) {
    value = {0.0f, 0.0f, 0.0f, 1.0f};
    return;
  }
  const float sign = q[3] < 0.0f ? -1.0f : 1.0f;
  value = {sign * q[0] / length, sign * q[1] / length, sign * q[2] / length, sign * q[3] / length};
}

}  // namespace RandomBindings
