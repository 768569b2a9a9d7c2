#pragma once

#include <cstdint>

namespace OrvexEngine {

// The engine's clocks as scripts read them, in seconds.
class Time {
 public:
  Time() = delete;
  // Game time: affected by the time scale, held while a level loads.
  static float get_time();
  static float get_timeSinceLevelLoad();
  // Seconds the current update steps over: the frame's delta in Update, the fixed step in FixedUpdate.
  static float get_deltaTime();
  // Real time and its step, as the last normal frame sampled them; the time scale does not touch them.
  static float get_unscaledTime();
  static float get_unscaledDeltaTime();
  // 0 stops game time, 1 is real speed; values outside 0 to 100 are reported and ignored.
  static float get_timeScale();
  static void set_timeScale(float value);
  static int32_t get_frameCount();
  static float get_realtimeSinceStartup();
};

}  // namespace OrvexEngine
