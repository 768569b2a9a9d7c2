#include "ScriptingApi/Core/TouchScreenKeyboard.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Application.h"

namespace OrvexEngine {

namespace {
using Keyboard = TouchScreenKeyboard;
zemra::InternalCallSite<void(Keyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments&,
                             zemra::String*, zemra::String*)>
    s_KeyboardConstruct(
        "OrvexEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(OrvexEngine."
        "TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)");
zemra::InternalCallSite<void(Keyboard*)> s_KeyboardDestroy("OrvexEngine.TouchScreenKeyboard::Destroy()");
zemra::InternalCallSite<zemra::Ref<zemra::String>(Keyboard*)> s_KeyboardGetText(
    "OrvexEngine.TouchScreenKeyboard::get_text()");
zemra::InternalCallSite<void(Keyboard*, zemra::String*)> s_KeyboardSetText(
    "OrvexEngine.TouchScreenKeyboard::set_text(System.String)");
zemra::InternalCallSite<bool(Keyboard*)> s_KeyboardGetActive("OrvexEngine.TouchScreenKeyboard::get_active()");
zemra::InternalCallSite<void(Keyboard*, bool)> s_KeyboardSetActive(
    "OrvexEngine.TouchScreenKeyboard::set_active(System.Boolean)");
zemra::InternalCallSite<bool(Keyboard*)> s_KeyboardDone("OrvexEngine.TouchScreenKeyboard::get_done()");
zemra::InternalCallSite<bool(Keyboard*)> s_KeyboardCanceled(
    "OrvexEngine.TouchScreenKeyboard::get_wasCanceled()");
zemra::InternalCallSite<void(bool)> s_KeyboardHideInput(
    "OrvexEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)");
zemra::InternalCallSite<bool()> s_KeyboardVisible("OrvexEngine.TouchScreenKeyboard::get_visible()");
zemra::InternalCallSite<void()> s_Vibrate("OrvexEngine.Handheld::Vibrate()");
zemra::InternalCallSite<int32_t()> s_Generation("OrvexEngine.iPhone::get_generation()");

constexpr RuntimePlatform kKeyboardPlatforms[] = {
    RuntimePlatform::IPhonePlayer, static_cast<RuntimePlatform>(11), static_cast<RuntimePlatform>(21),
    static_cast<RuntimePlatform>(22), static_cast<RuntimePlatform>(23)};

uint32_t Flag(bool value) {
  return value ? 1u : 0u;
}
}  // namespace

TouchScreenKeyboard::TouchScreenKeyboard(zemra::String* text, TouchScreenKeyboardType keyboardType,
                                         bool autocorrection, bool multiline, bool secure, bool alert,
                                         zemra::String* textPlaceholder) {
  TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
  arguments.keyboardType = static_cast<uint32_t>(keyboardType);
  arguments.autocorrection = Flag(autocorrection);
  arguments.multiline = Flag(multiline);
  arguments.secure = Flag(secure);
  arguments.alert = Flag(alert);
  TouchScreenKeyboard_InternalConstructorHelper(arguments, text, textPlaceholder);
}

// Nothing may leave a destructor: without a native keyboard there is nothing to destroy.
TouchScreenKeyboard::~TouchScreenKeyboard() {
  if (m_Ptr != 0) Destroy();
}

zemra::Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(zemra::String* text,
                                                          TouchScreenKeyboardType keyboardType,
                                                          bool autocorrection, bool multiline, bool secure,
                                                          bool alert, zemra::String* textPlaceholder) {
  const zemra::Ref<zemra::String> placeholder =
      textPlaceholder != nullptr ? zemra::Ref<zemra::String>(textPlaceholder) : zemra::String::FromUtf8("");
  return zemra::MakeRef<TouchScreenKeyboard>(text, keyboardType, autocorrection, multiline, secure, alert,
                                             placeholder.Get());
}

zemra::Ref<zemra::String> TouchScreenKeyboard::get_text() {
  return s_KeyboardGetText(this);
}
void TouchScreenKeyboard::set_text(zemra::String* value) {
  s_KeyboardSetText(this, value);
}
bool TouchScreenKeyboard::get_active() {
  return s_KeyboardGetActive(this);
}
void TouchScreenKeyboard::set_active(bool value) {
  s_KeyboardSetActive(this, value);
}
bool TouchScreenKeyboard::get_done() {
  return s_KeyboardDone(this);
}
bool TouchScreenKeyboard::get_wasCanceled() {
  return s_KeyboardCanceled(this);
}
void TouchScreenKeyboard::set_hideInput(bool value) {
  s_KeyboardHideInput(value);
}
bool TouchScreenKeyboard::get_visible() {
  return s_KeyboardVisible();
}
bool TouchScreenKeyboard::get_isSupported() {
  const RuntimePlatform platform = Application::get_platform();
  for (RuntimePlatform supported : kKeyboardPlatforms)
    if (platform == supported) return true;
  return false;
}
void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, zemra::String* text,
    zemra::String* textPlaceholder) {
  s_KeyboardConstruct(this, arguments, text, textPlaceholder);
}
void TouchScreenKeyboard::Destroy() {
  s_KeyboardDestroy(this);
}

void Handheld::Vibrate() {
  s_Vibrate();
}

int32_t iPhone::get_generation() {
  return s_Generation();
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::TouchScreenKeyboardType, "OrvexEngine", "TouchScreenKeyboardType") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments, "OrvexEngine",
                    "TouchScreenKeyboard_InternalConstructorHelperArguments") {
  using Arguments = OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments;
  r.Field("keyboardType", &Arguments::keyboardType);
  r.Field("autocorrection", &Arguments::autocorrection);
  r.Field("multiline", &Arguments::multiline);
  r.Field("secure", &Arguments::secure);
  r.Field("alert", &Arguments::alert);
}
ZEMRA_REFLECT(OrvexEngine::TouchScreenKeyboard, "OrvexEngine", "TouchScreenKeyboard") {
  r.Field("keyboardWrapper", &OrvexEngine::TouchScreenKeyboard::m_Ptr, zemra::kFieldPrivate);
}
