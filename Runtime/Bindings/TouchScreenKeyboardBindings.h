#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/TouchScreenKeyboard.h"

// The native side of OrvexEngine.TouchScreenKeyboard, Handheld and iPhone: the platform's on-screen keyboard,
// vibration and device generation. Keyboard members without a native keyboard answer "" or false and change
// nothing.
namespace TouchScreenKeyboardBindings {
void TouchScreenKeyboard_InternalConstructorHelper(
    OrvexEngine::TouchScreenKeyboard* self,
    OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, zemra::String* text,
    zemra::String* textPlaceholder);
void Destroy(OrvexEngine::TouchScreenKeyboard* self);
zemra::Ref<zemra::String> get_text(OrvexEngine::TouchScreenKeyboard* self);
void set_text(OrvexEngine::TouchScreenKeyboard* self, zemra::String* value);
void set_hideInput(bool value);
bool get_active(OrvexEngine::TouchScreenKeyboard* self);
void set_active(OrvexEngine::TouchScreenKeyboard* self, bool value);
bool get_done(OrvexEngine::TouchScreenKeyboard* self);
bool get_wasCanceled(OrvexEngine::TouchScreenKeyboard* self);
bool get_visible();
}  // namespace TouchScreenKeyboardBindings

namespace HandheldBindings {
void Vibrate();
}  // namespace HandheldBindings

namespace iPhoneBindings {
int32_t get_generation();
}  // namespace iPhoneBindings
