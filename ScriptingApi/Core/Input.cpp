#include "ScriptingApi/Core/Input.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<bool(int32_t)> s_GetKeyInt("OrvexEngine.Input::GetKeyInt(System.Int32)");
zemra::InternalCallSite<bool(int32_t)> s_GetKeyDownInt("OrvexEngine.Input::GetKeyDownInt(System.Int32)");
zemra::InternalCallSite<bool(int32_t)> s_GetKeyUpInt("OrvexEngine.Input::GetKeyUpInt(System.Int32)");
zemra::InternalCallSite<bool(int32_t)> s_GetMouseButton("OrvexEngine.Input::GetMouseButton(System.Int32)");
zemra::InternalCallSite<bool(int32_t)> s_GetMouseButtonDown(
    "OrvexEngine.Input::GetMouseButtonDown(System.Int32)");
zemra::InternalCallSite<bool(int32_t)> s_GetMouseButtonUp(
    "OrvexEngine.Input::GetMouseButtonUp(System.Int32)");
zemra::InternalCallSite<float(zemra::String*)> s_GetAxis("OrvexEngine.Input::GetAxis(System.String)");
zemra::InternalCallSite<float(zemra::String*)> s_GetAxisRaw("OrvexEngine.Input::GetAxisRaw(System.String)");
zemra::InternalCallSite<bool(zemra::String*)> s_GetButton("OrvexEngine.Input::GetButton(System.String)");
zemra::InternalCallSite<bool(zemra::String*)> s_GetButtonDown(
    "OrvexEngine.Input::GetButtonDown(System.String)");
zemra::InternalCallSite<zemra::Ref<zemra::Array<zemra::String>>()> s_GetJoystickNames(
    "OrvexEngine.Input::GetJoystickNames()");
zemra::InternalCallSite<void(Vector3&)> s_GetMousePosition(
    "OrvexEngine.Input::INTERNAL_get_mousePosition(OrvexEngine.Vector3&)");
zemra::InternalCallSite<void(Vector3&)> s_GetMouseScrollDelta(
    "OrvexEngine.Input::INTERNAL_get_mouseScrollDelta(OrvexEngine.Vector3&)");
zemra::InternalCallSite<void(Vector2&)> s_SetCompositionCursorPos(
    "OrvexEngine.Input::INTERNAL_set_compositionCursorPos(OrvexEngine.Vector2&)");
zemra::InternalCallSite<void(bool)> s_SetSimulateMouseWithTouches(
    "OrvexEngine.Input::set_simulateMouseWithTouches(System.Boolean)");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_GetInputString("OrvexEngine.Input::get_inputString()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_GetCompositionString(
    "OrvexEngine.Input::get_compositionString()");
zemra::InternalCallSite<void(IMECompositionMode)> s_SetImeCompositionMode(
    "OrvexEngine.Input::set_imeCompositionMode(OrvexEngine.IMECompositionMode)");
zemra::InternalCallSite<Touch(int32_t)> s_GetTouch("OrvexEngine.Input::GetTouch(System.Int32)");
zemra::InternalCallSite<int32_t()> s_GetTouchCount("OrvexEngine.Input::get_touchCount()");
zemra::InternalCallSite<bool()> s_GetMultiTouchEnabled("OrvexEngine.Input::get_multiTouchEnabled()");
}  // namespace

bool Input::GetKey(KeyCode key) {
  return GetKeyInt(static_cast<int32_t>(key));
}
bool Input::GetKeyDown(KeyCode key) {
  return GetKeyDownInt(static_cast<int32_t>(key));
}
bool Input::GetKeyUp(KeyCode key) {
  return GetKeyUpInt(static_cast<int32_t>(key));
}
bool Input::GetKeyInt(int32_t key) {
  return s_GetKeyInt(key);
}
bool Input::GetKeyDownInt(int32_t key) {
  return s_GetKeyDownInt(key);
}
bool Input::GetKeyUpInt(int32_t key) {
  return s_GetKeyUpInt(key);
}
bool Input::GetMouseButton(int32_t button) {
  return s_GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int32_t button) {
  return s_GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int32_t button) {
  return s_GetMouseButtonUp(button);
}
float Input::GetAxis(zemra::String* axisName) {
  return s_GetAxis(axisName);
}
float Input::GetAxisRaw(zemra::String* axisName) {
  return s_GetAxisRaw(axisName);
}
bool Input::GetButton(zemra::String* buttonName) {
  return s_GetButton(buttonName);
}
bool Input::GetButtonDown(zemra::String* buttonName) {
  return s_GetButtonDown(buttonName);
}
zemra::Ref<zemra::Array<zemra::String>> Input::GetJoystickNames() {
  return s_GetJoystickNames();
}

Vector3 Input::get_mousePosition() {
  Vector3 value;
  s_GetMousePosition(value);
  return value;
}

Vector3 Input::get_mouseScrollDelta() {
  Vector3 value;
  s_GetMouseScrollDelta(value);
  return value;
}

void Input::set_compositionCursorPos(const Vector2& value) {
  Vector2 copy = value;
  s_SetCompositionCursorPos(copy);
}

void Input::set_simulateMouseWithTouches(bool value) {
  s_SetSimulateMouseWithTouches(value);
}
zemra::Ref<zemra::String> Input::get_inputString() {
  return s_GetInputString();
}
zemra::Ref<zemra::String> Input::get_compositionString() {
  return s_GetCompositionString();
}
void Input::set_imeCompositionMode(IMECompositionMode value) {
  s_SetImeCompositionMode(value);
}
Touch Input::GetTouch(int32_t index) {
  return s_GetTouch(index);
}
int32_t Input::get_touchCount() {
  return s_GetTouchCount();
}
bool Input::get_multiTouchEnabled() {
  return s_GetMultiTouchEnabled();
}

zemra::Ref<zemra::Array<Touch>> Input::get_touches() {
  const int32_t count = get_touchCount();
  auto touches = zemra::Array<Touch>::New(count);
  for (int32_t i = 0; i < count; ++i)
    (*touches)[i] = GetTouch(i);
  return touches;
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::KeyCode, "OrvexEngine", "KeyCode") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::TouchPhase, "OrvexEngine", "TouchPhase") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::IMECompositionMode, "OrvexEngine", "IMECompositionMode") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::Touch, "OrvexEngine", "Touch") {
  r.Field("m_FingerId", &OrvexEngine::Touch::m_FingerId);
  r.Field("m_Position", &OrvexEngine::Touch::m_Position);
  r.Field("m_RawPosition", &OrvexEngine::Touch::m_RawPosition);
  r.Field("m_PositionDelta", &OrvexEngine::Touch::m_PositionDelta);
  r.Field("m_TimeDelta", &OrvexEngine::Touch::m_TimeDelta);
  r.Field("m_TapCount", &OrvexEngine::Touch::m_TapCount);
  r.Field("m_Phase", &OrvexEngine::Touch::m_Phase);
}
