#include "Runtime/Core/Utilities/Preferences.h"

#include "Runtime/Platform/PlayerPrefs.h"

namespace {

// Read and written by the scripting API on the main thread only.
std::string& CopyBuffer() {
  static std::string buffer;
  return buffer;
}

}  // namespace

std::string GetPreferenceString(const char* key) {
  return PlayerPrefs::GetString(key, "");
}

void SetPreferenceString(const char* key, const std::string& value) {
  PlayerPrefs::SetString(key, value);
}

bool GetPreferenceBool(const char* key, bool defaultValue) {
  const std::string stored = GetPreferenceString(key);
  if (stored == "yes") return true;
  if (stored == "no") return false;
  return defaultValue;
}

void SetPreferenceBool(const char* key, bool value) {
  SetPreferenceString(key, value ? "yes" : "no");
}

std::string GetSystemCopyBuffer() {
  return CopyBuffer();
}

void SetSystemCopyBuffer(const std::string& text) {
  CopyBuffer() = text;
}
