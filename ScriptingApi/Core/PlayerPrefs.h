#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// A preference that could not be stored.
class PlayerPrefsException : public zemra::Exception {
  ZEMRA_EXCEPTION_CLASS(PlayerPrefsException, zemra::Exception)

 public:
  explicit PlayerPrefsException(const char* message = "Could not store preference value")
      : zemra::Exception(message) {}
};

// Integers, floats and texts kept by key across runs of the player. A null key is the empty key.
class PlayerPrefs {
 public:
  PlayerPrefs() = delete;

  // A value that cannot be stored raises PlayerPrefsException and is not kept.
  static void SetInt(zemra::String* key, int32_t value);
  static void SetFloat(zemra::String* key, float value);
  static void SetString(zemra::String* key, zemra::String* value);
  // The stored value of that kind, or the default (0, 0, "": never null) when there is none.
  static int32_t GetInt(zemra::String* key, int32_t defaultValue = 0);
  static float GetFloat(zemra::String* key, float defaultValue = 0.0f);
  static zemra::Ref<zemra::String> GetString(zemra::String* key);
  static zemra::Ref<zemra::String> GetString(zemra::String* key, zemra::String* defaultValue);
  static bool HasKey(zemra::String* key);
  static void DeleteKey(zemra::String* key);
  static void DeleteAll();
  // Writes what changed to the preference file now rather than at the next pause or quit.
  static void Save();

  // The internal calls behind the setters: false when the value was not stored.
  static bool TrySetInt(zemra::String* key, int32_t value);
  static bool TrySetFloat(zemra::String* key, float value);
  static bool TrySetSetString(zemra::String* key, zemra::String* value);
};

}  // namespace OrvexEngine
