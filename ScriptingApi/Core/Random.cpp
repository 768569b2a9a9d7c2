#include "ScriptingApi/Core/Random.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<float(float, float)> s_RandomRange(
    "OrvexEngine.Random::Range(System.Single,System.Single)");
zemra::InternalCallSite<int32_t(int32_t, int32_t)> s_RandomRangeInt(
    "OrvexEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
zemra::InternalCallSite<float()> s_RandomValue("OrvexEngine.Random::get_value()");
zemra::InternalCallSite<void(Vector3&)> s_InsideUnitSphere(
    "OrvexEngine.Random::INTERNAL_get_insideUnitSphere(OrvexEngine.Vector3&)");
zemra::InternalCallSite<void(Vector3&)> s_OnUnitSphere(
    "OrvexEngine.Random::INTERNAL_get_onUnitSphere(OrvexEngine.Vector3&)");
zemra::InternalCallSite<void(Vector2&)> s_UnitCircle(
    "OrvexEngine.Random::GetRandomUnitCircle(OrvexEngine.Vector2&)");
zemra::InternalCallSite<void(Quaternion&)> s_RandomRotation(
    "OrvexEngine.Random::INTERNAL_get_rotation(OrvexEngine.Quaternion&)");
}  // namespace

float Random::Range(float min, float max) {
  return s_RandomRange(min, max);
}

int32_t Random::Range(int32_t min, int32_t max) {
  return RandomRangeInt(min, max);
}

int32_t Random::RandomRangeInt(int32_t min, int32_t max) {
  return s_RandomRangeInt(min, max);
}

float Random::get_value() {
  return s_RandomValue();
}

Vector3 Random::get_insideUnitSphere() {
  Vector3 value;
  s_InsideUnitSphere(value);
  return value;
}

Vector3 Random::get_onUnitSphere() {
  Vector3 value;
  s_OnUnitSphere(value);
  return value;
}

Vector2 Random::get_insideUnitCircle() {
  Vector2 value;
  GetRandomUnitCircle(value);
  return value;
}

void Random::GetRandomUnitCircle(Vector2& output) {
  s_UnitCircle(output);
}

Quaternion Random::get_rotation() {
  Quaternion value;
  s_RandomRotation(value);
  return value;
}

}  // namespace OrvexEngine
