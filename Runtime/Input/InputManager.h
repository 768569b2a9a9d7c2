#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "Runtime/Input/KeyNames.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Platform/InputManagerInterface.h"

class InputManager;

// One named virtual axis ("Horizontal", "Fire1", ...): keys or buttons, mouse movement or a joystick axis
// turned into a value from -1 to 1 every frame. Several axes may share a name; queries by name combine them.
class InputAxis {
 public:
  enum Kind : int { kKeyOrButton = 0, kMouseMovement = 1, kJoystickAxis = 2 };

  static const char* GetTypeString() { return "InputAxis"; }
  // Seven strings, three floats, two flags and three ints.
  static constexpr size_t kMinimumBinarySize = 7 * 4 + 3 * 4 + 4 + 3 * 4;

  explicit InputAxis(std::string name = std::string()) : m_Name(std::move(name)) {}

  // Two keys each way; snapping back through 0 when the direction reverses.
  static InputAxis MakeKeyAxis(std::string name, int positive, int negative, int altPositive,
                               int altNegative);
  // A button: a key and an alternative, jumping to 1 and back at once.
  static InputAxis MakeButton(std::string name, int positive, int altPositive);
  // Mouse axis 0 x, 1 y, 2 and 3 the scroll wheel.
  static InputAxis MakeMouseAxis(std::string name, int axis);
  static InputAxis MakeJoystickAxis(std::string name, int axis);

  // Keys are stored by name; unknown names read as no key.
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);

  // Advances the value by one frame of dt seconds from the manager's state.
  void Update(const InputManager& input, float dt);

  const std::string& GetName() const { return m_Name; }
  float GetValue() const { return m_Value; }
  // The unsmoothed value for keys and buttons; mouse and joystick axes have no other.
  float GetValueRaw() const { return m_Kind == kKeyOrButton ? m_RawValue : m_Value; }
  int GetKind() const { return m_Kind; }
  bool IsAnyKeyIn(const std::bitset<kKeyCodeLimit>& keys) const;

  void SetInvert(bool invert) { m_Invert = invert; }
  void SetJoystickNumber(int joystick) { m_JoystickNumber = joystick; }
  void SetDeadZone(float dead) { m_Dead = dead; }
  void SetSensitivity(float sensitivity) { m_Sensitivity = sensitivity; }
  void SetGravity(float gravity) { m_Gravity = gravity; }
  void SetSnap(bool snap) { m_Snap = snap; }
  void ResetValue() {
    m_Value = 0.0f;
    m_RawValue = 0.0f;
  }

 private:
  void UpdateKeyAxis(const InputManager& input, float dt);

  std::string m_Name;
  std::string m_DescriptiveName;
  std::string m_DescriptiveNegativeName;
  int m_PositiveKey = 0;
  int m_NegativeKey = 0;
  int m_AltPositiveKey = 0;
  int m_AltNegativeKey = 0;
  int m_JoystickNumber = 0;  // 0 all joysticks combined, 1 to 11 one joystick
  int m_Kind = kKeyOrButton;
  float m_Value = 0.0f;
  float m_RawValue = 0.0f;
  int m_Axis = 0;
  float m_Gravity = 0.0f;
  float m_Dead = 0.001f;
  float m_Sensitivity = 0.1f;
  bool m_Snap = false;
  bool m_Invert = false;
};

// The state of every key, mouse button and joystick, the mouse, and the named virtual axes scripts query
// (context slot 1). The platform layer's input bridge writes raw input into it through the platform's input
// interface, which the player installs; once a frame the player loop turns the raw input into axis values
// and, at the end of the frame, forgets the per-frame edges. Main thread only.
class InputManager : public GlobalGameManager, public InputManagerInterface {
  ORVEX_CLASS(InputManager, GlobalGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  static constexpr int kJoystickRows = 12;  // row 0 all joysticks combined, rows 1 to 11 one each
  static constexpr int kJoystickAxes = 20;
  using KeySet = std::bitset<kKeyCodeLimit>;

  explicit InputManager(MemLabel label);
  // Withdraws itself from the platform layer when it is the installed input manager.
  ~InputManager() override;

  // Builds the key-name maps, which the default axes need, before any input manager exists.
  static void InitializeClass();
  static void CleanupClass();

  // Clears all input state (what was read from data may disagree with what the keys do now).
  void CheckConsistency() override { ResetInputAxes(); }
  // Back to the 18 default axes.
  void Reset() override;

  void ProcessInput();
  void EndFrame();
  void ResetInputAxes();
  void MakeDefaultAxes();

  // Raw input. Keys outside 0 to 569 and joystick rows or axes out of range are ignored (read as 0).
  // A press marks the pressed edge only when the key was not held; a release marks the released edge only
  // when it was.
  void SetKeyState(int key, bool pressed) override;
  void SetJoystickAxis(int row, int axis, float value);
  float GetJoystickAxis(int row, int axis) const;

  // Held: down, or pressed this frame (a press and a release within one frame still count once).
  bool GetKey(int key) const { return InRange(key) && (m_Held[key] || m_Pressed[key]); }
  bool GetKeyDown(int key) const { return InRange(key) && m_Pressed[key]; }
  bool GetKeyUp(int key) const { return InRange(key) && m_Released[key]; }
  const KeySet& GetHeldKeys() const { return m_Held; }
  const KeySet& GetPressedKeys() const { return m_Pressed; }

  // By name over every axis of that name (case-sensitive): the value of largest magnitude, the first on
  // ties; 0 when no axis has the name.
  float GetAxis(const std::string& name) const;
  float GetAxisRaw(const std::string& name) const;
  // Any key of any axis of that name held (negative keys included, axes of every kind).
  bool GetButton(const std::string& name) const;
  // Any key of a key axis of that name pressed this frame.
  bool GetButtonDown(const std::string& name) const;

  std::vector<InputAxis>& GetAxes() { return m_Axes; }

  bool GetQuitRequested() const { return m_QuitRequested; }
  void SetQuitRequested(bool quit) { m_QuitRequested = quit; }
  const std::string& GetInputString() const { return m_InputString; }
  const std::string& GetCompositionString() const { return m_CompositionString; }
  InputVector2 GetCompositionCursorPosition() const { return m_CompositionCursorPosition; }
  void SetCompositionCursorPosition(InputVector2 position) { m_CompositionCursorPosition = position; }
  int GetIMECompositionMode() const { return m_IMECompositionMode; }
  void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }

  // The rest of the platform layer's view of the manager.
  void SetJoystickPosition(int joystick, int axis, float value) override {
    SetJoystickAxis(joystick, axis, value);
  }
  int GetKeyCodeByName(const std::string& name) const override { return StringToKey(name); }
  bool SimulateMouseWithTouches() const override { return m_SimulateMouseWithTouches; }
  void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }
  InputVector2 GetMousePosition() const override { return m_MousePosition; }
  void SetMousePosition(InputVector2 position) override { m_MousePosition = position; }
  InputVector2 GetMouseDelta() const override { return m_MouseDelta; }
  void SetMouseDelta(InputVector2 delta) override { m_MouseDelta = delta; }
  InputVector2 GetMouseScrollDelta() const override { return m_ScrollDelta; }
  void SetMouseScrollDelta(InputVector2 delta) override { m_ScrollDelta = delta; }
  // Into the GUI input event queue.
  void PushInputEvent(const InputEvent& event) override;

 private:
  static bool InRange(int key) { return key >= 0 && key < kKeyCodeLimit; }
  template <class GetValue>
  float LargestOfAxes(const std::string& name, GetValue getValue) const;

  std::vector<InputAxis> m_Axes;
  KeySet m_Held;
  KeySet m_Pressed;
  KeySet m_Released;
  InputVector2 m_MouseDelta;
  InputVector2 m_ScrollDelta;
  InputVector2 m_MousePosition;
  float m_JoystickAxes[kJoystickRows][kJoystickAxes] = {};
  std::string m_InputString;  // no input source of this player appends to it
  std::string m_CompositionString;
  InputVector2 m_CompositionCursorPosition;
  int m_IMECompositionMode = 0;
  bool m_QuitRequested = false;
  bool m_SimulateMouseWithTouches = true;
};

// The input manager in context slot 1; null before the global managers are loaded.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();
