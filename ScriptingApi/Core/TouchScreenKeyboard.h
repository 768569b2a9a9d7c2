#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// The layout of the on-screen keyboard; other values pass to the engine unchanged.
enum class TouchScreenKeyboardType : int32_t {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
};

// The options a keyboard opens with, as the engine reads them: flags are 1 or 0.
struct TouchScreenKeyboard_InternalConstructorHelperArguments {
  uint32_t keyboardType = 0;
  uint32_t autocorrection = 0;
  uint32_t multiline = 0;
  uint32_t secure = 0;
  uint32_t alert = 0;
};

// The device's on-screen keyboard for text entry. Each object owns one native keyboard from its construction
// until it is collected; its state queries answer the player's one keyboard.
class TouchScreenKeyboard : public zemra::Object {
  ZEMRA_CLASS(TouchScreenKeyboard, zemra::Object)

 public:
  TouchScreenKeyboard(zemra::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                      bool multiline, bool secure, bool alert, zemra::String* textPlaceholder);
  // The finalizer: destroys the native keyboard.
  ~TouchScreenKeyboard() override;

  static zemra::Ref<TouchScreenKeyboard> Open(
      zemra::String* text, TouchScreenKeyboardType keyboardType = TouchScreenKeyboardType::Default,
      bool autocorrection = true, bool multiline = false, bool secure = false, bool alert = false,
      zemra::String* textPlaceholder = nullptr);

  // "" once the native keyboard is gone.
  zemra::Ref<zemra::String> get_text();
  void set_text(zemra::String* value);
  bool get_active();
  void set_active(bool value);
  bool get_done();
  bool get_wasCanceled();
  static void set_hideInput(bool value);
  static bool get_visible();
  // The player runs on a touch device: always true.
  static bool get_isSupported();

  intptr_t GetNativeKeyboard() const { return m_Ptr; }
  void SetNativeKeyboard(intptr_t keyboard) { m_Ptr = keyboard; }

  // The internal calls behind the constructor and the finalizer.
  void TouchScreenKeyboard_InternalConstructorHelper(
      TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, zemra::String* text,
      zemra::String* textPlaceholder);
  void Destroy();

 private:
  intptr_t m_Ptr = 0;
};

// Services of the handheld device.
class Handheld {
 public:
  Handheld() = delete;
  static void Vibrate();
};

// The device's generation code (0 for a model the engine does not know).
class iPhone {
 public:
  iPhone() = delete;
  static int32_t get_generation();
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::TouchScreenKeyboardType);
ZEMRA_VALUE_TYPE(OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments);
