#pragma once

#include <string>

// The player's saved preferences. Held in memory for the run until the on-disk store exists.
namespace PlayerPrefs {
std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
void SetString(const std::string& key, const std::string& value);
}  // namespace PlayerPrefs
