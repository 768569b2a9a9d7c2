#include "ScriptingApi/Core/Time.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<float()> s_GetDeltaTime("OrvexEngine.Time::get_deltaTime()");
}  // namespace

float Time::get_deltaTime() {
  return s_GetDeltaTime();
}

}  // namespace OrvexEngine
