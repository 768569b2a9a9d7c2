#include "ScriptingApi/Core/PlayerPrefs.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<bool(zemra::String*, int32_t)> s_TrySetInt(
    "OrvexEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
zemra::InternalCallSite<bool(zemra::String*, float)> s_TrySetFloat(
    "OrvexEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
zemra::InternalCallSite<bool(zemra::String*, zemra::String*)> s_TrySetString(
    "OrvexEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
zemra::InternalCallSite<int32_t(zemra::String*, int32_t)> s_PrefsGetInt(
    "OrvexEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
zemra::InternalCallSite<float(zemra::String*, float)> s_PrefsGetFloat(
    "OrvexEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
zemra::InternalCallSite<zemra::Ref<zemra::String>(zemra::String*, zemra::String*)> s_PrefsGetString(
    "OrvexEngine.PlayerPrefs::GetString(System.String,System.String)");
zemra::InternalCallSite<bool(zemra::String*)> s_PrefsHasKey("OrvexEngine.PlayerPrefs::HasKey(System.String)");
zemra::InternalCallSite<void(zemra::String*)> s_PrefsDeleteKey(
    "OrvexEngine.PlayerPrefs::DeleteKey(System.String)");
zemra::InternalCallSite<void()> s_PrefsDeleteAll("OrvexEngine.PlayerPrefs::DeleteAll()");
zemra::InternalCallSite<void()> s_PrefsSave("OrvexEngine.PlayerPrefs::Save()");

void StoredOrThrow(bool stored) {
  if (!stored) throw PlayerPrefsException();
}
}  // namespace

void PlayerPrefs::SetInt(zemra::String* key, int32_t value) {
  StoredOrThrow(TrySetInt(key, value));
}
void PlayerPrefs::SetFloat(zemra::String* key, float value) {
  StoredOrThrow(TrySetFloat(key, value));
}
void PlayerPrefs::SetString(zemra::String* key, zemra::String* value) {
  StoredOrThrow(TrySetSetString(key, value));
}
bool PlayerPrefs::TrySetInt(zemra::String* key, int32_t value) {
  return s_TrySetInt(key, value);
}
bool PlayerPrefs::TrySetFloat(zemra::String* key, float value) {
  return s_TrySetFloat(key, value);
}
bool PlayerPrefs::TrySetSetString(zemra::String* key, zemra::String* value) {
  return s_TrySetString(key, value);
}
int32_t PlayerPrefs::GetInt(zemra::String* key, int32_t defaultValue) {
  return s_PrefsGetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(zemra::String* key, float defaultValue) {
  return s_PrefsGetFloat(key, defaultValue);
}
zemra::Ref<zemra::String> PlayerPrefs::GetString(zemra::String* key) {
  return GetString(key, zemra::String::FromUtf8("").Get());
}
zemra::Ref<zemra::String> PlayerPrefs::GetString(zemra::String* key, zemra::String* defaultValue) {
  return s_PrefsGetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(zemra::String* key) {
  return s_PrefsHasKey(key);
}
void PlayerPrefs::DeleteKey(zemra::String* key) {
  s_PrefsDeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
  s_PrefsDeleteAll();
}
void PlayerPrefs::Save() {
  s_PrefsSave();
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::PlayerPrefsException, "OrvexEngine", "PlayerPrefsException") {}
