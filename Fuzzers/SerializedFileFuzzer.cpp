// Serialized files arrive inside downloaded bundles and are untrusted: fuzzes opening one from memory
// through the persistent manager (header, metadata, object table, externals) and reading every object it
// lists through the classes' read transfers, as the loading thread does.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  SetPrintfConsoleHook(&QuietConsole);
  InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::vector<uint8_t>> blocks = ToBlocks(data, size);
  std::vector<uint8_t*> pointers;
  pointers.reserve(blocks.size());
  for (auto& block : blocks)
    pointers.push_back(block.data());

  PathNamePersistentManager manager;
  if (!manager.LoadStreamFromMemory(kFileName, pointers.data(), 0, size)) return 0;
  const SerializedFile* file = manager.GetSerializedFileForPath(kFileName);
  if (file == nullptr) __builtin_trap();  // a stream loaded from memory stays open
  std::vector<int32_t> instanceIDs;
  for (const ObjectInfo& info : file->GetObjects()) {
    if (info.byteStart < 0 || info.byteSize < 0 || size_t(info.byteStart) + size_t(info.byteSize) > size)
      __builtin_trap();  // every listed object lies inside the file
    if (instanceIDs.size() < kMaximumObjects)
      instanceIDs.push_back(manager.GetInstanceIDFromPathAndFileID(kFileName, info.pathID));
  }
  manager.LoadObjectsThreaded(instanceIDs.data(), static_cast<int>(instanceIDs.size()), nullptr);

  // The objects were produced on the "loading thread": never registered, so they are freed directly.
  AwakeFromLoadQueue queue(kMemDynamicArray);
  manager.ExtractAwakeFromLoadQueue(queue);
  for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket) {
    for (const AwakeFromLoadQueue::Item& item : queue.GetBucket(bucket))
      item.object->DestructAndFree();
  }
  return 0;
}
