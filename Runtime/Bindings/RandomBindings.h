#pragma once

#include <cstdint>

namespace OrvexEngine {
struct Quaternion;
struct Vector2;
struct Vector3;
}  // namespace OrvexEngine

// The native side of OrvexEngine.Random: one xorshift-128 generator for the whole process, seeded from the
// calendar time in seconds when the process starts, so two runs started within one second draw the same
// numbers. Main thread only (scripts are its only users).
namespace RandomBindings {

// Restarts the generator from a seed as process start-up does.
void Seed(uint32_t seed);
// One raw step of the generator.
uint32_t NextRaw();

float get_value();
float Range(float min, float max);
int32_t RandomRangeInt(int32_t min, int32_t max);
void INTERNAL_get_onUnitSphere(OrvexEngine::Vector3& value);
void INTERNAL_get_insideUnitSphere(OrvexEngine::Vector3& value);
void GetRandomUnitCircle(OrvexEngine::Vector2& value);
void INTERNAL_get_rotation(OrvexEngine::Quaternion& value);

}  // namespace RandomBindings
