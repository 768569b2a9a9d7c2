#pragma once

#include <string>

// The player's saved preferences: integers, floats and texts by key, kept across runs in a typed JSON file
// ("PlayerPrefs.json" in the user's data folder, mode 0600). The file is read on first use and written
// atomically by Sync. Every at-sign in a key is stored as an underscore, so "a@b" and "a_b" name one entry.
// A getter of another kind than the stored value answers its default. Callable from any thread.
namespace PlayerPrefs {

// The stored form of a key: every '@' becomes '_'.
std::string MakeKey(std::string key);

// The setters always succeed in memory; the file is written by Sync.
bool SetInt(const std::string& key, int value);
bool SetFloat(const std::string& key, float value);
bool SetString(const std::string& key, const std::string& value);

// An integer of any integer kind, as a 32-bit integer (wrapping like a C conversion); else the default.
int GetInt(const std::string& key, int defaultValue = 0);
// A float or double, as a float; else the default (integers do not read back as floats).
float GetFloat(const std::string& key, float defaultValue = 0.0f);
// A text; else the default (numbers are not converted).
std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();

// Writes the preferences to their file when anything changed since the last write. A failed write is
// reported and the changes stay pending for the next Sync.
void Sync();

// Points the store at another file and forgets what is in memory (unsaved changes included), so the next
// call reads that file afresh, as a new run would.
void UseFile(const std::string& path);

}  // namespace PlayerPrefs
