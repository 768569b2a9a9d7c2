#pragma once

namespace OrvexEngine {

// The engine's clocks as scripts read them.
class Time {
 public:
  Time() = delete;
  // Seconds the current update steps over: the frame's delta in Update, the fixed step in FixedUpdate.
  static float get_deltaTime();
};

}  // namespace OrvexEngine
