#include "Runtime/Platform/InputManagerInterface.h"

#include <cstdio>

namespace {

InputManagerInterface* g_InstalledInputManager = nullptr;

int JoystickButtonKey(int joystick, int button) {
  return 330 + 20 * joystick + button;
}

}  // namespace

void InputManagerStandIn::SetKeyState(int key, bool pressed) {
  if (!InRange(key)) return;
  if (pressed && !m_Held[key]) m_Down[key] = true;
  if (!pressed && m_Held[key]) m_Up[key] = true;
  m_Held[key] = pressed;
}

void InputManagerStandIn::SetJoystickPosition(int joystick, int axis, float value) {
  if (!AxisInRange(joystick, axis)) return;
  m_Axes[joystick][axis] = value;
}

float InputManagerStandIn::GetJoystickPosition(int joystick, int axis) const {
  if (!AxisInRange(joystick, axis)) return 0.0f;
  return m_Axes[joystick][axis];
}

int InputManagerStandIn::GetKeyCodeByName(const std::string& name) const {
  constexpr int kButtonsPerJoystick = 20;
  int joystick = 0;
  int button = 0;
  int consumed = 0;
  if (sscanf(name.c_str(), "joystick button %d%n", &button, &consumed) == 1 &&
      static_cast<size_t>(consumed) == name.size()) {
    joystick = 0;
  } else if (sscanf(name.c_str(), "joystick %d button %d%n", &joystick, &button, &consumed) == 2 &&
             static_cast<size_t>(consumed) == name.size()) {
    if (joystick < 1 || joystick >= kJoystickCount) return 0;
  } else {
    return 0;
  }
  if (button < 0 || button >= kButtonsPerJoystick) return 0;
  const int key = JoystickButtonKey(joystick, button);
  return InRange(key) ? key : 0;
}

void InputManagerStandIn::PushInputEvent(const InputEvent& event) {
  if (event.type != InputEvent::kIgnore) m_Events.push_back(event);
}

void InputManagerStandIn::NextFrame() {
  m_Down.reset();
  m_Up.reset();
  m_MouseDelta = {};
  m_MouseScrollDelta = {};
}

InputManagerInterface& GetInputManagerInterface() {
  static InputManagerStandIn standIn;
  return g_InstalledInputManager != nullptr ? *g_InstalledInputManager : standIn;
}

void SetInputManagerInterface(InputManagerInterface* inputManager) {
  g_InstalledInputManager = inputManager;
}
