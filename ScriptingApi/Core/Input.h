#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "ScriptingApi/Math/Vector2.h"
#include "ScriptingApi/Math/Vector3.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// Key codes: 0 no key, the keyboard by its characters, mouse buttons from 323, joystick buttons from 330
// (any joystick), then 20 per joystick. Codes run to 569; the input reads any of them by number.
enum class KeyCode : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1 = 49,
  Alpha2 = 50,
  Alpha3 = 51,
  Alpha4 = 52,
  Alpha5 = 53,
  Alpha6 = 54,
  Alpha7 = 55,
  Alpha8 = 56,
  Alpha9 = 57,
  A = 97,
  D = 100,
  S = 115,
  W = 119,
  Delete = 127,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Mouse0 = 323,
  Mouse1 = 324,
  Mouse2 = 325,
  JoystickButton0 = 330,
  JoystickButton1 = 331,
  JoystickButton2 = 332,
  JoystickButton3 = 333,
};

// Where a touch is in its life.
enum class TouchPhase : int32_t {
  Began = 0,
  Moved = 1,
  Stationary = 2,
  Ended = 3,
  Canceled = 4,
};

// How text composition of input methods is used.
enum class IMECompositionMode : int32_t {
  Auto = 0,
  On = 1,
  Off = 2,
};

// One touch of a frame, as the engine hands it over (40 bytes).
struct Touch {
  int32_t m_FingerId = 0;
  Vector2 m_Position;
  Vector2 m_RawPosition;
  Vector2 m_PositionDelta;
  float m_TimeDelta = 0.0f;
  int32_t m_TapCount = 0;
  TouchPhase m_Phase = TouchPhase::Began;

  int32_t get_fingerId() const { return m_FingerId; }
  Vector2 get_position() const { return m_Position; }
  Vector2 get_deltaPosition() const { return m_PositionDelta; }
  float get_deltaTime() const { return m_TimeDelta; }
  int32_t get_tapCount() const { return m_TapCount; }
  TouchPhase get_phase() const { return m_Phase; }
};
static_assert(sizeof(Touch) == 40, "the engine copies touches as 40-byte records");

// Keys, mouse, virtual axes and buttons, and touches of the current frame.
class Input {
 public:
  Input() = delete;

  // Held, or pressed this frame. Key codes outside 0 to 569 raise OrvexException "Invalid KeyCode enum.".
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Button 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int32_t button);
  static bool GetMouseButtonDown(int32_t button);
  static bool GetMouseButtonUp(int32_t button);
  // A named virtual axis, smoothed and raw; 0 for a name no axis has.
  static float GetAxis(zemra::String* axisName);
  static float GetAxisRaw(zemra::String* axisName);
  static bool GetButton(zemra::String* buttonName);
  static bool GetButtonDown(zemra::String* buttonName);
  // One name per connected game controller.
  static zemra::Ref<zemra::Array<zemra::String>> GetJoystickNames();

  static Vector3 get_mousePosition();
  static Vector3 get_mouseScrollDelta();
  static void set_compositionCursorPos(const Vector2& value);
  static void set_simulateMouseWithTouches(bool value);
  static zemra::Ref<zemra::String> get_inputString();
  static zemra::Ref<zemra::String> get_compositionString();
  static void set_imeCompositionMode(IMECompositionMode value);

  // Index from 0 to touchCount - 1; others raise OrvexException "Index out of bounds.".
  static Touch GetTouch(int32_t index);
  static int32_t get_touchCount();
  // A new array on every call; empty (never null) without touches.
  static zemra::Ref<zemra::Array<Touch>> get_touches();
  static bool get_multiTouchEnabled();
  // The player runs on touch devices: touches are always there, a mouse never.
  static bool get_touchAvailable() { return true; }
  static bool get_mouseAvailable() { return !get_touchAvailable(); }

  // The internal calls behind the key members above.
  static bool GetKeyInt(int32_t key);
  static bool GetKeyDownInt(int32_t key);
  static bool GetKeyUpInt(int32_t key);
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::KeyCode);
ZEMRA_VALUE_TYPE(OrvexEngine::TouchPhase);
ZEMRA_VALUE_TYPE(OrvexEngine::IMECompositionMode);
ZEMRA_VALUE_TYPE(OrvexEngine::Touch);
