#include "ScriptingApi/Core/Behaviour.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<bool(Behaviour*)> s_GetEnabled("OrvexEngine.Behaviour::get_enabled()");
zemra::InternalCallSite<void(Behaviour*, bool)> s_SetEnabled(
    "OrvexEngine.Behaviour::set_enabled(System.Boolean)");
zemra::InternalCallSite<bool(Behaviour*)> s_IsActiveAndEnabled(
    "OrvexEngine.Behaviour::get_isActiveAndEnabled()");
}  // namespace

bool Behaviour::get_enabled() {
  return s_GetEnabled(this);
}
void Behaviour::set_enabled(bool value) {
  s_SetEnabled(this, value);
}
bool Behaviour::get_isActiveAndEnabled() {
  return s_IsActiveAndEnabled(this);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::Behaviour, "OrvexEngine", "Behaviour") {}
