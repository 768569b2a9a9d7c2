#pragma once

#include <set>
#include <string>

// Some classes renamed persistent fields over time. The registry records, per (class name, current field
// name), the older names the field was stored under, so that data written under an older layout could be
// matched by name. The player reads files without type trees and never consults it.

// Records that the field now named newFieldName of the class was stored as oldFieldName; a rename already
// recorded is not added again.
void RegisterFieldRename(const char* className, const char* oldFieldName, const char* newFieldName);
// The old names of a class's current field, in byte order; null when none are recorded.
const std::set<std::string>* GetFieldRenames(const char* className, const char* fieldName);
