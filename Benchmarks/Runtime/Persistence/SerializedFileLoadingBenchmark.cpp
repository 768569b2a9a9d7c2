// Loading a serialized file of 100,000 small objects completely (read on a loading thread, then integrated
// on the main thread) against producing the same objects from code and against a plain read of the
// file's bytes; and single objects loaded on demand.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Tools/DataBuilder/SerializedFileBuilder.h"

namespace {

constexpr int kObjectCount = 100000;
constexpr const char* kFileName = "objects.assets";

// A small asset: two numbers, on class ID 16, which no engine class uses.
class SmallObject : public Object {
 public:
  using Super = Object;
  static constexpr int kClassID = 16;
  static const char* GetClassStringStatic() { return "SmallObject"; }
  explicit SmallObject(MemLabel label) : Object(label) {}
  int GetClassIDVirtual() const override { return kClassID; }
  ORVEX_DECLARE_TRANSFER

 public:
  int32_t m_Value = 0;
  float m_Weight = 0.0f;
};

template <class TransferFunction>
void SmallObject::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  TRANSFER(m_Value);
  TRANSFER(m_Weight);
}
ORVEX_IMPLEMENT_TRANSFER(SmallObject)

void DestroyObject(Object* object) {
  Object::LockObjectRegistry();
  object->UnregisterObject();
  Object::UnlockObjectRegistry();
  object->DestructAndFree();
}

void DestroyObjects(const std::vector<int32_t>& instanceIDs) {
  for (int32_t instanceID : instanceIDs) {
    if (Object* object = Object::IDToPointer(instanceID)) DestroyObject(object);
  }
}

// The file, written once into a temporary folder that is the engine's current directory.
class ObjectFile {
 public:
  ObjectFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orvex-persistence-bench-XXXXXX").string();
    m_Folder = mkdtemp(pattern.data()) != nullptr ? pattern : std::string(".");
    SetCurrentDirectory(m_Folder);
    SerializedFileBuilder builder;
    for (int i = 0; i < kObjectCount; ++i) {
      const int32_t value = i;
      const float weight = 0.5f * static_cast<float>(i);
      std::vector<uint8_t> payload(8);
      memcpy(payload.data(), &value, 4);
      memcpy(payload.data() + 4, &weight, 4);
      builder.AddObject(i + 1, SmallObject::kClassID, std::move(payload));
    }
    builder.WriteFile(Path());
  }
  ~ObjectFile() {
    ClearCurrentDirectory();
    std::error_code ignored;
    std::filesystem::remove_all(m_Folder, ignored);
  }
  std::string Path() const { return m_Folder + "/" + kFileName; }

 private:
  std::string m_Folder;
};

ObjectFile& File() {
  static ObjectFile file;
  return file;
}

// Runs the load on an engine thread, as the background loader does.
struct LoadJob {
  PersistentManager* manager;
  static int Run(void* self) {
    static_cast<LoadJob*>(self)->manager->LoadFileCompletelyThreaded(kFileName, nullptr, nullptr, -1, false,
                                                                     nullptr);
    return 0;
  }
};

void LoadFileCompletely(benchmark::State& state) {
  File();
  for (auto _ : state) {
    PathNamePersistentManager manager;
    LoadJob job{&manager};
    Thread loader;
    loader.Run(&LoadJob::Run, &job);
    loader.WaitForExit(false);
    manager.IntegrateAllThreadedObjects();

    state.PauseTiming();
    std::vector<int32_t> ids;
    ids.reserve(kObjectCount);
    for (int pathID = 1; pathID <= kObjectCount; ++pathID)
      ids.push_back(manager.GetInstanceIDFromPathAndFileID(kFileName, pathID));
    if (Object::IDToPointer(ids.back()) == nullptr) state.SkipWithError("objects were not loaded");
    DestroyObjects(ids);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void CreateFromCode(benchmark::State& state) {
  std::vector<SmallObject*> objects(kObjectCount);
  for (auto _ : state) {
    for (int i = 0; i < kObjectCount; ++i) {
      auto* object = static_cast<SmallObject*>(
          Object::Produce(SmallObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
      object->m_Value = i;
      object->m_Weight = 0.5f * static_cast<float>(i);
      object->AwakeFromLoad(kAwakeDefault);
      objects[i] = object;
    }
    state.PauseTiming();
    for (SmallObject* object : objects)
      DestroyObject(object);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void PlainRead(benchmark::State& state) {
  const std::string path = File().Path();
  const auto size = static_cast<size_t>(std::filesystem::file_size(path));
  std::vector<uint8_t> bytes(size);
  for (auto _ : state) {
    const int descriptor = open(path.c_str(), O_RDONLY);
    size_t done = 0;
    while (done < size) {
      const ssize_t read = ::read(descriptor, bytes.data() + done, size - done);
      if (read <= 0) break;
      done += static_cast<size_t>(read);
    }
    close(descriptor);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kObjectCount);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

// Objects spread over the file, each loaded when its reference is first followed.
void LoadObjectOnDemand(benchmark::State& state) {
  File();
  constexpr int kBatch = 1000;
  PathNamePersistentManager manager;
  std::vector<int32_t> ids;
  ids.reserve(kBatch);
  for (int i = 0; i < kBatch; ++i)
    ids.push_back(manager.GetInstanceIDFromPathAndFileID(kFileName, 1 + i * (kObjectCount / kBatch)));
  for (auto _ : state) {
    for (int32_t id : ids)
      benchmark::DoNotOptimize(InstanceIDToObject(id));
    state.PauseTiming();
    DestroyObjects(ids);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// The read runs on another thread: wall clock, and the CPU column counts every thread of the process.
// The CPU column counts the whole process (the loading thread too): on a busy machine the wall time of a
// threaded load is mostly waiting for a core.
BENCHMARK(LoadFileCompletely)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CreateFromCode)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadObjectOnDemand)->Unit(benchmark::kMicrosecond);

}  // namespace

// Starts the engine's core and object model as the player does before anything is loaded.
int main(int argc, char** argv) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  InitializeEngine();
  Object::RegisterClassInfo(SmallObject::kClassID, 0, SmallObject::GetClassStringStatic(),
                            sizeof(SmallObject), &ObjectRegistration::ProduceInstance<SmallObject>, false);
  Object::InitializeAllClasses();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
