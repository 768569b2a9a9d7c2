#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Input.h"

// The native side of OrvexEngine.Input: the input manager's keys, mouse, axes and composition state, and
// the platform's touches and game controllers. Without an input manager (before the global managers are
// loaded) keys and axes read as released and 0, and what scripts set is dropped.
namespace InputBindings {
bool GetKeyInt(int32_t key);
bool GetKeyDownInt(int32_t key);
bool GetKeyUpInt(int32_t key);
bool GetMouseButton(int32_t button);
bool GetMouseButtonDown(int32_t button);
bool GetMouseButtonUp(int32_t button);
float GetAxis(zemra::String* axisName);
float GetAxisRaw(zemra::String* axisName);
bool GetButton(zemra::String* buttonName);
bool GetButtonDown(zemra::String* buttonName);
zemra::Ref<zemra::Array<zemra::String>> GetJoystickNames();
void INTERNAL_get_mousePosition(OrvexEngine::Vector3& value);
void INTERNAL_get_mouseScrollDelta(OrvexEngine::Vector3& value);
void set_simulateMouseWithTouches(bool value);
zemra::Ref<zemra::String> get_inputString();
OrvexEngine::Touch GetTouch(int32_t index);
int32_t get_touchCount();
bool get_multiTouchEnabled();
void set_imeCompositionMode(OrvexEngine::IMECompositionMode mode);
zemra::Ref<zemra::String> get_compositionString();
void INTERNAL_set_compositionCursorPos(OrvexEngine::Vector2& value);
}  // namespace InputBindings
