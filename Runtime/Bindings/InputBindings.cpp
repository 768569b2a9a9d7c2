#include "Runtime/Bindings/InputBindings.h"

#include <string>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Platform/InputBridge.h"
#include "Runtime/Scripting/Scripting.h"

namespace InputBindings {

namespace {

constexpr int32_t kFirstMouseButtonKey = 323;

// Key 0 is no key; anything outside the key codes is the script's error.
bool IsKeyCode(int32_t key) {
  if (key == 0) return false;
  if (key < 0 || key >= kKeyCodeLimit) Scripting::RaiseManagedException("Invalid KeyCode enum.");
  return true;
}

template <class Read>
auto ReadInput(Read read) {
  const InputManager* input = GetInputManagerPtr();
  return input != nullptr ? read(*input) : decltype(read(*input)){};
}

zemra::Ref<zemra::String> ManagedText(const std::string& text) {
  return zemra::String::FromUtf8(text);
}

}  // namespace

bool GetKeyInt(int32_t key) {
  return IsKeyCode(key) && ReadInput([key](const InputManager& input) { return input.GetKey(key); });
}

bool GetKeyDownInt(int32_t key) {
  return IsKeyCode(key) && ReadInput([key](const InputManager& input) { return input.GetKeyDown(key); });
}

bool GetKeyUpInt(int32_t key) {
  return IsKeyCode(key) && ReadInput([key](const InputManager& input) { return input.GetKeyUp(key); });
}

// Buttons past the key codes read as released (the manager ignores keys out of range).
bool GetMouseButton(int32_t button) {
  return ReadInput(
      [button](const InputManager& input) { return input.GetKey(kFirstMouseButtonKey + button); });
}

bool GetMouseButtonDown(int32_t button) {
  return ReadInput(
      [button](const InputManager& input) { return input.GetKeyDown(kFirstMouseButtonKey + button); });
}

bool GetMouseButtonUp(int32_t button) {
  return ReadInput(
      [button](const InputManager& input) { return input.GetKeyUp(kFirstMouseButtonKey + button); });
}

float GetAxis(zemra::String* axisName) {
  const std::string name = ScriptingStringToUTF8(axisName);
  return ReadInput([&name](const InputManager& input) { return input.GetAxis(name); });
}

float GetAxisRaw(zemra::String* axisName) {
  const std::string name = ScriptingStringToUTF8(axisName);
  return ReadInput([&name](const InputManager& input) { return input.GetAxisRaw(name); });
}

bool GetButton(zemra::String* buttonName) {
  const std::string name = ScriptingStringToUTF8(buttonName);
  return ReadInput([&name](const InputManager& input) { return input.GetButton(name); });
}

bool GetButtonDown(zemra::String* buttonName) {
  const std::string name = ScriptingStringToUTF8(buttonName);
  return ReadInput([&name](const InputManager& input) { return input.GetButtonDown(name); });
}

zemra::Ref<zemra::Array<zemra::String>> GetJoystickNames() {
  std::vector<std::string> names;
  ::GetJoystickNames(names);
  auto array = zemra::Array<zemra::String>::New(static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i)
    (*array)[static_cast<int32_t>(i)] = ManagedText(names[i]);
  return array;
}

void INTERNAL_get_mousePosition(OrvexEngine::Vector3& value) {
  const InputVector2 position = ReadInput([](const InputManager& input) { return input.GetMousePosition(); });
  value = {position.x, position.y, 0.0f};
}

void INTERNAL_get_mouseScrollDelta(OrvexEngine::Vector3& value) {
  const InputVector2 delta = ReadInput([](const InputManager& input) { return input.GetMouseScrollDelta(); });
  value = {delta.x, delta.y, 0.0f};
}

void set_simulateMouseWithTouches(bool value) {
  if (InputManager* input = GetInputManagerPtr()) input->SetSimulateMouseWithTouches(value);
}

zemra::Ref<zemra::String> get_inputString() {
  return ManagedText(ReadInput([](const InputManager& input) { return input.GetInputString(); }));
}

OrvexEngine::Touch GetTouch(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= GetActiveTouchCount())
    Scripting::RaiseManagedException("Index out of bounds.");
  ::Touch touch;
  if (!GetTouchAt(index, &touch)) Scripting::RaiseManagedException("Internal error.");
  OrvexEngine::Touch result;
  result.m_FingerId = touch.fingerId;
  result.m_Position = {touch.position.x, touch.position.y};
  result.m_RawPosition = {touch.rawPosition.x, touch.rawPosition.y};
  result.m_PositionDelta = {touch.deltaPosition.x, touch.deltaPosition.y};
  result.m_TimeDelta = touch.deltaTime;
  result.m_TapCount = touch.tapCount;
  result.m_Phase = static_cast<OrvexEngine::TouchPhase>(touch.phase);
  return result;
}

int32_t get_touchCount() {
  return static_cast<int32_t>(GetActiveTouchCount());
}

bool get_multiTouchEnabled() {
  return IsMultiTouchEnabled();
}

void set_imeCompositionMode(OrvexEngine::IMECompositionMode mode) {
  if (InputManager* input = GetInputManagerPtr()) input->SetIMECompositionMode(static_cast<int>(mode));
}

zemra::Ref<zemra::String> get_compositionString() {
  return ManagedText(ReadInput([](const InputManager& input) { return input.GetCompositionString(); }));
}

void INTERNAL_set_compositionCursorPos(OrvexEngine::Vector2& value) {
  if (InputManager* input = GetInputManagerPtr()) input->SetCompositionCursorPosition({value.x, value.y});
}

}  // namespace InputBindings
