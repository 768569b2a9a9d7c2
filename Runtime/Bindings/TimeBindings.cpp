#include "Runtime/Bindings/TimeBindings.h"

#include "Runtime/Objects/TimeManager.h"

namespace TimeBindings {

namespace {
// The value the time manager gives, or `fallback` before it exists.
template <class Result, class Read>
Result ReadClock(Read read, Result fallback = Result{}) {
  const TimeManager* time = GetTimeManagerPtr();
  return time != nullptr ? static_cast<Result>(read(*time)) : fallback;
}
}  // namespace

float get_time() {
  return ReadClock<float>([](const TimeManager& time) { return time.GetCurTime(); });
}

float get_timeSinceLevelLoad() {
  return ReadClock<float>([](const TimeManager& time) { return time.GetTimeSinceLevelLoad(); });
}

float get_deltaTime() {
  return ReadClock<float>([](const TimeManager& time) { return time.GetDeltaTime(); });
}

float get_unscaledTime() {
  return ReadClock<float>([](const TimeManager& time) { return time.GetRealtime(); });
}

float get_unscaledDeltaTime() {
  return ReadClock<float>([](const TimeManager& time) { return time.GetRealDeltaTime(); });
}

float get_timeScale() {
  return ReadClock<float>([](const TimeManager& time) { return time.GetTimeScale(); }, 1.0f);
}

void set_timeScale(float scale) {
  if (TimeManager* time = GetTimeManagerPtr()) time->SetTimeScale(scale);
}

int32_t get_frameCount() {
  return ReadClock<int32_t>([](const TimeManager& time) { return time.GetFrameCount(); });
}

float get_realtimeSinceStartup() {
  return ReadClock<float>([](const TimeManager& time) { return time.GetRealtimeSinceStartup(); });
}

}  // namespace TimeBindings
