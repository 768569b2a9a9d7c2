// Serialized files arrive inside downloaded bundles and are untrusted: fuzzes opening one from memory
// through the persistent manager (header, metadata, object table, externals), reading every object it lists
// through the classes' read transfers, checking and waking them (as a level on the loading path, and on
// demand), destroying them, and unloading and loading the stream again.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Persistence/SerializedFile.h"

namespace {

// Enough to cover any table a small input can hold, few enough to keep each run short.
constexpr size_t kMaximumObjects = 4096;
constexpr const char* kFileName = "fuzz.assets";

int QuietConsole(int, const char*, va_list) {
  return 0;
}

// The bytes in the memory blocks a bundle's files are held in.
std::vector<std::vector<uint8_t>> ToBlocks(const uint8_t* data, size_t size) {
  std::vector<std::vector<uint8_t>> blocks;
  for (size_t start = 0; start < size; start += SerializedFile::kMemoryBlockSize) {
    const size_t length = std::min(size - start, SerializedFile::kMemoryBlockSize);
    blocks.emplace_back(SerializedFile::kMemoryBlockSize, 0);
    memcpy(blocks.back().data(), data + start, length);
  }
  return blocks;
}

std::set<Object*> AllObjects() {
  std::vector<Object*> objects;
  Object::FindAllDerivedObjectPointers(0, &objects, false);
  return {objects.begin(), objects.end()};
}

// The one with the lowest instance ID, so that a run does not depend on where objects lie in memory.
Object* FirstMadeSince(const std::set<Object*>& before, int classID) {
  std::vector<Object*> objects;
  Object::FindAllDerivedObjectPointers(classID, &objects, true);
  for (Object* object : objects) {
    if (before.count(object) == 0) return object;
  }
  return nullptr;
}

// Game objects go through the engine's destruction, which walks and deletes their hierarchies; what is
// left (components of no game object, other objects) is deleted directly.
void DestroyObjectsMadeSince(const std::set<Object*>& before) {
  std::vector<int> gameObjects;
  for (Object* object : AllObjects()) {
    if (before.count(object) == 0 && object->GetClassID() == ClassID::GameObject)
      gameObjects.push_back(object->GetInstanceID());
  }
  for (int instanceID : gameObjects)
    DestroyObjectImmediate(Object::IDToPointer(instanceID));  // null once a parent's destruction took it
  Object::LockObjectRegistry();
  for (Object* object : AllObjects()) {
    if (before.count(object) != 0) continue;
    object->UnregisterObject();
    object->DestructAndFree();
  }
  Object::UnlockObjectRegistry();
}

void LoadEveryObject(PathNamePersistentManager& manager, const std::vector<int32_t>& pathIDs) {
  for (int32_t pathID : pathIDs)
    InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID(kFileName, pathID));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  SetPrintfConsoleHook(&QuietConsole);
  InitializeEngine();
  InitializeEngineGraphics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::vector<uint8_t>> blocks = ToBlocks(data, size);
  std::vector<uint8_t*> pointers;
  pointers.reserve(blocks.size());
  for (auto& block : blocks)
    pointers.push_back(block.data());

  const std::set<Object*> before = AllObjects();
  PathNamePersistentManager manager;
  if (!manager.LoadStreamFromMemory(kFileName, pointers.data(), 0, size)) return 0;
  const SerializedFile* file = manager.GetSerializedFileForPath(kFileName);
  if (file == nullptr) __builtin_trap();  // a stream loaded from memory stays open
  std::vector<int32_t> pathIDs;
  for (const ObjectInfo& info : file->GetObjects()) {
    if (info.byteStart < 0 || info.byteSize < 0 || size_t(info.byteStart) + size_t(info.byteSize) > size)
      __builtin_trap();  // every listed object lies inside the file
    if (pathIDs.size() < kMaximumObjects) pathIDs.push_back(info.pathID);
  }

  // As a level: the whole file read on the loading path with preallocated IDs, then integrated and woken
  // on the main thread, then destroyed the engine's way.
  manager.LoadFileCompletelyThreaded(kFileName, nullptr, nullptr, -1, true, nullptr);
  manager.IntegrateAllThreadedObjects();
  DestroyObjectsMadeSince(before);

  // On demand, object by object; one game object destroyed, the stream unloaded and loaded again, and
  // every object asked for again.
  LoadEveryObject(manager, pathIDs);
  if (Object* gameObject = FirstMadeSince(before, ClassID::GameObject)) DestroyObjectImmediate(gameObject);
  manager.UnloadStream(kFileName);
  LoadEveryObject(manager, pathIDs);  // reopened from nowhere: nothing loads
  if (!manager.LoadStreamFromMemory(kFileName, pointers.data(), 0, size)) __builtin_trap();
  LoadEveryObject(manager, pathIDs);
  DestroyObjectsMadeSince(before);
  return 0;
}
