#include "ScriptingApi/Core/Time.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<float()> s_GetTime("OrvexEngine.Time::get_time()");
zemra::InternalCallSite<float()> s_GetTimeSinceLevelLoad("OrvexEngine.Time::get_timeSinceLevelLoad()");
zemra::InternalCallSite<float()> s_GetDeltaTime("OrvexEngine.Time::get_deltaTime()");
zemra::InternalCallSite<float()> s_GetUnscaledTime("OrvexEngine.Time::get_unscaledTime()");
zemra::InternalCallSite<float()> s_GetUnscaledDeltaTime("OrvexEngine.Time::get_unscaledDeltaTime()");
zemra::InternalCallSite<float()> s_GetTimeScale("OrvexEngine.Time::get_timeScale()");
zemra::InternalCallSite<void(float)> s_SetTimeScale("OrvexEngine.Time::set_timeScale(System.Single)");
zemra::InternalCallSite<int32_t()> s_GetFrameCount("OrvexEngine.Time::get_frameCount()");
zemra::InternalCallSite<float()> s_GetRealtimeSinceStartup("OrvexEngine.Time::get_realtimeSinceStartup()");
}  // namespace

float Time::get_time() {
  return s_GetTime();
}
float Time::get_timeSinceLevelLoad() {
  return s_GetTimeSinceLevelLoad();
}
float Time::get_deltaTime() {
  return s_GetDeltaTime();
}
float Time::get_unscaledTime() {
  return s_GetUnscaledTime();
}
float Time::get_unscaledDeltaTime() {
  return s_GetUnscaledDeltaTime();
}
float Time::get_timeScale() {
  return s_GetTimeScale();
}
void Time::set_timeScale(float value) {
  s_SetTimeScale(value);
}
int32_t Time::get_frameCount() {
  return s_GetFrameCount();
}
float Time::get_realtimeSinceStartup() {
  return s_GetRealtimeSinceStartup();
}

}  // namespace OrvexEngine
