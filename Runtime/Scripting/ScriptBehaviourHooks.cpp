#include "Runtime/Scripting/ScriptBehaviourHooks.h"

namespace {
// Installed and read on the main thread.
ScriptRenderHooks* g_RenderHooks = nullptr;
ScriptGUIHooks* g_GUIHooks = nullptr;
ScriptAudioHooks* g_AudioHooks = nullptr;
ScriptPhysicsHooks* g_PhysicsHooks = nullptr;
ScriptWebHooks* g_WebHooks = nullptr;
}  // namespace

void SetScriptRenderHooks(ScriptRenderHooks* hooks) {
  g_RenderHooks = hooks;
}

ScriptRenderHooks* GetScriptRenderHooks() {
  return g_RenderHooks;
}

void SetScriptGUIHooks(ScriptGUIHooks* hooks) {
  g_GUIHooks = hooks;
}

ScriptGUIHooks* GetScriptGUIHooks() {
  return g_GUIHooks;
}

void SetScriptAudioHooks(ScriptAudioHooks* hooks) {
  g_AudioHooks = hooks;
}

ScriptAudioHooks* GetScriptAudioHooks() {
  return g_AudioHooks;
}

void SetScriptPhysicsHooks(ScriptPhysicsHooks* hooks) {
  g_PhysicsHooks = hooks;
}

ScriptPhysicsHooks* GetScriptPhysicsHooks() {
  return g_PhysicsHooks;
}

void SetScriptWebHooks(ScriptWebHooks* hooks) {
  g_WebHooks = hooks;
}

ScriptWebHooks* GetScriptWebHooks() {
  return g_WebHooks;
}
