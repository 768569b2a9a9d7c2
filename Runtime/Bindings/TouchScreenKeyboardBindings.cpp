#include "Runtime/Bindings/TouchScreenKeyboardBindings.h"

#include <string>

#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/DeviceServices.h"
#include "Runtime/Platform/TouchKeyboard.h"
#include "Runtime/Scripting/Scripting.h"

namespace TouchScreenKeyboardBindings {

namespace {
TouchKeyboardHandle* KeyboardOf(const OrvexEngine::TouchScreenKeyboard* self) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the managed field holds the keyboard's address
  return self != nullptr ? reinterpret_cast<TouchKeyboardHandle*>(self->GetNativeKeyboard()) : nullptr;
}
}  // namespace

void TouchScreenKeyboard_InternalConstructorHelper(
    OrvexEngine::TouchScreenKeyboard* self,
    OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, zemra::String* text,
    zemra::String* textPlaceholder) {
  const std::string initial = Scripting::StringToCpp(text);
  const std::string placeholder = Scripting::StringToCpp(textPlaceholder);
  auto* keyboard = new TouchKeyboardHandle(initial.c_str(), static_cast<int>(arguments.keyboardType),
                                           arguments.autocorrection != 0, arguments.multiline != 0,
                                           arguments.secure != 0, arguments.alert != 0, placeholder.c_str());
  self->SetNativeKeyboard(reinterpret_cast<intptr_t>(keyboard));
}

void Destroy(OrvexEngine::TouchScreenKeyboard* self) {
  TouchKeyboardHandle* keyboard = KeyboardOf(self);
  if (keyboard == nullptr) return;
  self->SetNativeKeyboard(0);
  delete keyboard;
}

zemra::Ref<zemra::String> get_text(OrvexEngine::TouchScreenKeyboard* self) {
  const TouchKeyboardHandle* keyboard = KeyboardOf(self);
  return zemra::String::FromUtf8(keyboard != nullptr ? keyboard->GetText() : std::string());
}

void set_text(OrvexEngine::TouchScreenKeyboard* self, zemra::String* value) {
  if (TouchKeyboardHandle* keyboard = KeyboardOf(self)) keyboard->SetText(Scripting::StringToCpp(value));
}

void set_hideInput(bool value) {
  TouchKeyboardHandle::SetInputHidden(value);
}

bool get_active(OrvexEngine::TouchScreenKeyboard* self) {
  const TouchKeyboardHandle* keyboard = KeyboardOf(self);
  return keyboard != nullptr && keyboard->IsActive();
}

void set_active(OrvexEngine::TouchScreenKeyboard* self, bool value) {
  if (TouchKeyboardHandle* keyboard = KeyboardOf(self)) keyboard->SetActive(value ? 1 : 0);
}

bool get_done(OrvexEngine::TouchScreenKeyboard* self) {
  const TouchKeyboardHandle* keyboard = KeyboardOf(self);
  return keyboard != nullptr && keyboard->IsDone();
}

bool get_wasCanceled(OrvexEngine::TouchScreenKeyboard* self) {
  const TouchKeyboardHandle* keyboard = KeyboardOf(self);
  return keyboard != nullptr && keyboard->WasCanceled();
}

bool get_visible() {
  return TouchKeyboardHandle::IsVisible();
}

}  // namespace TouchScreenKeyboardBindings

namespace HandheldBindings {
void Vibrate() {
  PlayVibration();
}
}  // namespace HandheldBindings

namespace iPhoneBindings {
int32_t get_generation() {
  return GetDeviceGeneration();
}
}  // namespace iPhoneBindings
