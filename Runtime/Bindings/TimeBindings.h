#pragma once

#include <cstdint>

// The native side of OrvexEngine.Time: the time manager's clocks, narrowed to single precision. Before the
// global managers are loaded every clock reads 0 and the time scale 1.
namespace TimeBindings {
float get_time();
float get_timeSinceLevelLoad();
float get_deltaTime();
float get_unscaledTime();
float get_unscaledDeltaTime();
float get_timeScale();
void set_timeScale(float scale);
int32_t get_frameCount();
float get_realtimeSinceStartup();
}  // namespace TimeBindings
