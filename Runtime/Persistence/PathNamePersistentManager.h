#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Persistence/PersistentManager.h"

// The player's persistent manager: file indices keyed by path name, ignoring the case of ASCII letters.
// Indices are handed out densely from 0 in insertion order and never reused; a path keeps the spelling it
// was first given.
class PathNamePersistentManager : public PersistentManager {
 public:
  static constexpr int kCacheBlockCount = 2;

  PathNamePersistentManager();

  int32_t InsertPathName(const std::string& pathName, bool create) override;
  std::string PathIDToPathName(int32_t fileIndex) override;

 private:
  std::map<std::string, int32_t> m_PathToIndex;  // keyed by the path with A-Z lowered
  std::vector<std::string> m_Paths;
};

// Creates the player's manager, which becomes the process-wide one. The engine start without graphics
// calls it before the classes are registered; CleanupPersistentManager destroys it at shut-down.
void InitPersistentManager();
