#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "Runtime/Platform/InputEvent.h"

// What the platform layer's input bridge drives of the engine's input manager: key states, joystick axes,
// the mouse and the GUI input event queue. The input manager installs itself at start-up; until it does,
// InputManagerStandIn answers with the same rules, so the bridge runs headless and in tests.

// Key codes: mouse button b is 323 + b; joystick j (1-based, 0 = any) button b is 330 + 20 j + b.
inline constexpr int kMouseButton0Key = 323;
inline constexpr int kKeyCodeCount = 570;

class InputManagerInterface {
 public:
  virtual ~InputManagerInterface() = default;
  // Sets the held bit, and the pressed-this-frame bit when a key that was not held goes down or the
  // released-this-frame bit when a held key goes up.
  virtual void SetKeyState(int key, bool pressed) = 0;
  // Stored when both indexes lie within the configured joysticks and axes, else ignored.
  virtual void SetJoystickPosition(int joystick, int axis, float value) = 0;
  // The key code registered for a name, 0 for none.
  virtual int GetKeyCodeByName(const std::string& name) const = 0;
  virtual bool SimulateMouseWithTouches() const = 0;
  virtual InputVector2 GetMousePosition() const = 0;
  virtual void SetMousePosition(InputVector2 position) = 0;
  virtual InputVector2 GetMouseDelta() const = 0;
  virtual void SetMouseDelta(InputVector2 delta) = 0;
  virtual InputVector2 GetMouseScrollDelta() const = 0;
  virtual void SetMouseScrollDelta(InputVector2 delta) = 0;
  // Appends to the GUI input event queue; events of the ignore type are dropped.
  virtual void PushInputEvent(const InputEvent& event) = 0;
};

// The input manager's rules for the parts the bridge uses, with 12 joysticks of 20 axes and names for the
// joystick buttons ("joystick button %d", "joystick %d button %d").
class InputManagerStandIn : public InputManagerInterface {
 public:
  static constexpr int kJoystickCount = 12;
  static constexpr int kAxisCount = 20;

  void SetKeyState(int key, bool pressed) override;
  void SetJoystickPosition(int joystick, int axis, float value) override;
  int GetKeyCodeByName(const std::string& name) const override;
  bool SimulateMouseWithTouches() const override { return m_SimulateMouseWithTouches; }
  InputVector2 GetMousePosition() const override { return m_MousePosition; }
  void SetMousePosition(InputVector2 position) override { m_MousePosition = position; }
  InputVector2 GetMouseDelta() const override { return m_MouseDelta; }
  void SetMouseDelta(InputVector2 delta) override { m_MouseDelta = delta; }
  InputVector2 GetMouseScrollDelta() const override { return m_MouseScrollDelta; }
  void SetMouseScrollDelta(InputVector2 delta) override { m_MouseScrollDelta = delta; }
  void PushInputEvent(const InputEvent& event) override;

  void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }
  bool GetKey(int key) const { return InRange(key) && m_Held[key]; }
  bool GetKeyDown(int key) const { return InRange(key) && m_Down[key]; }
  bool GetKeyUp(int key) const { return InRange(key) && m_Up[key]; }
  float GetJoystickPosition(int joystick, int axis) const;
  // The end of a frame: the per-frame key bits and the mouse deltas are cleared.
  void NextFrame();
  std::vector<InputEvent>& Events() { return m_Events; }

 private:
  static bool InRange(int key) { return key >= 0 && key < kKeyCodeCount; }
  static bool AxisInRange(int joystick, int axis) {
    return joystick >= 0 && joystick < kJoystickCount && axis >= 0 && axis < kAxisCount;
  }

  std::bitset<kKeyCodeCount> m_Held;
  std::bitset<kKeyCodeCount> m_Down;
  std::bitset<kKeyCodeCount> m_Up;
  float m_Axes[kJoystickCount][kAxisCount] = {};
  bool m_SimulateMouseWithTouches = true;
  InputVector2 m_MousePosition;
  InputVector2 m_MouseDelta;
  InputVector2 m_MouseScrollDelta;
  std::vector<InputEvent> m_Events;
};

// The installed input manager, or a process-wide stand-in. Main thread only.
InputManagerInterface& GetInputManagerInterface();
void SetInputManagerInterface(InputManagerInterface* inputManager);
