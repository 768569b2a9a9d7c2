#include "ScriptingApi/Core/Time.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"

namespace OrvexEngine {

namespace {
// Each call's name stays one literal, as it is searched for.
// clang-format off
zemra::InternalCallSite<float()> s_GetDeltaTime("OrvexEngine.Time::get_deltaTime()");
// clang-format on
}  // namespace

float Time::get_deltaTime() {
  return s_GetDeltaTime();
}

}  // namespace OrvexEngine
