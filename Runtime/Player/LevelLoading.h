#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AwakeFromLoadQueue;
class Object;

// Levels: a level file of scene objects plus a shared-assets file. Build index 0 is "mainData" with
// "sharedassets0.assets", index i is "level<i-1>" with "sharedassets<i>.assets", and a scene that a
// download provides under the name N is "BuildPlayer-N" with "BuildPlayer-N.sharedAssets". This is the
// main-thread half of every level load that the preload manager prepared on its loading thread: replacing
// the open level, adding one to it, or integrating the first level at start-up. Main thread only.

// The open level, and the objects scripts asked to keep across level loads.
struct LoadedLevelRecord {
  int levelIndex = -1;  // -1 before any level and for a downloaded scene
  std::vector<int32_t> dontDestroyOnLoad;
  bool loadedByName = false;
  std::string levelName;    // the requested name of a downloaded scene
  std::string pendingName;  // recorded while such a scene is being resolved
};

LoadedLevelRecord& GetLoadedLevelRecord();
// The open level becomes index, with an empty keep list and no names.
void ResetLoadedLevelRecord(int index);
// Object.DontDestroyOnLoad: the object (and what it references) survives the next level loads.
void AddDontDestroyOnLoad(Object* object);

// Application.loadedLevel, loadedLevelName, levelCount.
int GetLoadedLevel();
std::string GetLoadedLevelName();
int GetLevelCount();

struct ResolvedLevel {
  std::string levelPath;
  std::string sharedAssetsPath;
  int index = -1;
};
// A request by name (index -1; a downloaded scene of that name first, then the first build level of that
// short name, ignoring case) or by build index. False, with an error, when no file serves the request.
bool ResolveLevelPaths(const std::string& name, int index, ResolvedLevel& resolved);

// The three integrations of a loaded queue; the queue's objects were read on the loading thread.
// Replaces the open level, keeping the don't-destroy objects and what they reference.
void PlayerLoadLevel(int index, const std::string& levelPath, AwakeFromLoadQueue& queue);
// Adds the level's objects to the open one, merging its lightmaps.
void PlayerAddLevel(const std::string& levelPath, AwakeFromLoadQueue& queue);
// The start-up load of the main data.
void IntegrateFirstLevel(AwakeFromLoadQueue& queue);
// Destroys every scene object that is neither an asset nor marked don't-save, and the level's managers.
void UnloadCurrentLevel();
