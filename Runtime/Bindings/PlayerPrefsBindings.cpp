#include "Runtime/Bindings/PlayerPrefsBindings.h"

#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Scripting.h"

namespace PlayerPrefsBindings {

bool TrySetInt(zemra::String* key, int32_t value) {
  return PlayerPrefs::SetInt(ScriptingStringToUTF8(key), value);
}

bool TrySetFloat(zemra::String* key, float value) {
  return PlayerPrefs::SetFloat(ScriptingStringToUTF8(key), value);
}

bool TrySetSetString(zemra::String* key, zemra::String* value) {
  return PlayerPrefs::SetString(ScriptingStringToUTF8(key), ScriptingStringToUTF8(value));
}

int32_t GetInt(zemra::String* key, int32_t defaultValue) {
  return PlayerPrefs::GetInt(ScriptingStringToUTF8(key), defaultValue);
}

float GetFloat(zemra::String* key, float defaultValue) {
  return PlayerPrefs::GetFloat(ScriptingStringToUTF8(key), defaultValue);
}

zemra::Ref<zemra::String> GetString(zemra::String* key, zemra::String* defaultValue) {
  return zemra::String::FromUtf8(
      PlayerPrefs::GetString(ScriptingStringToUTF8(key), ScriptingStringToUTF8(defaultValue)));
}

bool HasKey(zemra::String* key) {
  return PlayerPrefs::HasKey(ScriptingStringToUTF8(key));
}

void DeleteKey(zemra::String* key) {
  PlayerPrefs::DeleteKey(ScriptingStringToUTF8(key));
}

void DeleteAll() {
  PlayerPrefs::DeleteAll();
}

void Save() {
  PlayerPrefs::Sync();
}

}  // namespace PlayerPrefsBindings
