#pragma once

#include <cstdint>

#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/Vector2.h"
#include "ScriptingApi/Math/Vector3.h"

namespace OrvexEngine {

// The engine's random numbers: every member draws from one generator that the whole player shares.
class Random {
 public:
  Random() = delete;

  // A value from max to min (both ends included): min at a draw of 1, max at a draw of 0.
  static float Range(float min, float max);
  // From min up to max - 1 (max never comes), or from min down to max + 1 when min > max; min when equal.
  static int32_t Range(int32_t min, int32_t max);
  // A fraction from 0 to 1, both included, in steps of 1/8388607.
  static float get_value();
  static Vector3 get_insideUnitSphere();
  static Vector3 get_onUnitSphere();
  static Vector2 get_insideUnitCircle();
  // A unit rotation whose w is never negative.
  static Quaternion get_rotation();

  // The internal calls behind the members above.
  static int32_t RandomRangeInt(int32_t min, int32_t max);
  static void GetRandomUnitCircle(Vector2& output);
};

}  // namespace OrvexEngine
