#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

// The native side of OrvexEngine.PlayerPrefs: the platform's preference store. Keys and texts cross as
// UTF-8; a null key or text is the empty one.
namespace PlayerPrefsBindings {
bool TrySetInt(zemra::String* key, int32_t value);
bool TrySetFloat(zemra::String* key, float value);
bool TrySetSetString(zemra::String* key, zemra::String* value);
int32_t GetInt(zemra::String* key, int32_t defaultValue);
float GetFloat(zemra::String* key, float defaultValue);
zemra::Ref<zemra::String> GetString(zemra::String* key, zemra::String* defaultValue);
bool HasKey(zemra::String* key);
void DeleteKey(zemra::String* key);
void DeleteAll();
void Save();
}  // namespace PlayerPrefsBindings
