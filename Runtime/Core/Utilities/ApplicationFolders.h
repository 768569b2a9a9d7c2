#pragma once

#include <string>

// The standard folders of the running application, as the scripting API's Application properties give them.
namespace Application {
// <application bundle>/Data
std::string GetDataPath();
// <data path>/Raw
std::string GetStreamingAssetsPath();
// The platform's documents folder, created with its parents when missing; empty when the platform has none
// or it cannot be created.
std::string GetPersistentDataPath();
// The platform's caches folder, with the same rule.
std::string GetTemporaryCachePath();
}  // namespace Application

// True when the folder exists or could be created together with all missing parent folders.
bool CreateFolderWithParents(const std::string& path);
