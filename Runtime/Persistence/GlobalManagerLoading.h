#pragma once

#include <string>

// Loading the global managers from the main data file at engine start. Each reports its problems as text
// in error (empty on success); the player start-up prints a non-empty text and fails.

// Before graphics start: loads the five settings managers (player settings, input, build settings,
// graphics settings, quality settings) into their slots, stopping at the first that is missing.
void PreloadGlobalManagers(std::string& error, const std::string& dataFilePath);
// With graphics: loads every global slot's manager, creating from code those the file lacks, then
// validates all slots; on success later instance IDs continue above the start-up range.
void PlayerLoadGlobalManagers(std::string& error, const char* dataFilePath);
// Binds every slot to the one live manager of its class; lists the global slots with none or several.
void ValidateGlobalManagers(std::string& text);
