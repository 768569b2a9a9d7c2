#pragma once

#include <string>

// Writes the player tests' Data folder (the table in PlayerTestEnvironment.h). Needs the engine's classes
// registered in the calling process.
bool WritePlayerTestData(const std::string& folder, std::string& error);
