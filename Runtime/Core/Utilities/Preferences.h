#pragma once

#include <string>

// Preferences through the platform's player-preference store. Booleans are stored as "yes" and "no".
std::string GetPreferenceString(const char* key);
void SetPreferenceString(const char* key, const std::string& value);
// True for "yes", false for "no", the default for anything else (exact case) or when absent.
bool GetPreferenceBool(const char* key, bool defaultValue);
void SetPreferenceBool(const char* key, bool value);

// The scripting API's copy buffer: one process-wide string, not shared with the operating system.
std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
