// The player on the demo Data folder: one frame with many behaviours that do nothing (against the bare
// virtual calls they cost at least), and loading the demo's arena level (against making its objects from
// code).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/EngineModules.h"
#include "Runtime/Bindings/StartScriptRuntime.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadOperations.h"
#include "Tests/Support/PlayerTestData.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/DataBuilder/DataObjects.h"

namespace {

class IdleBehaviour final : public Behaviour {
 public:
  IdleBehaviour() : Behaviour(kMemBaseObject) {}
  void Update() override { benchmark::ClobberMemory(); }
  BehaviourListNode node{this};
};

std::vector<std::unique_ptr<IdleBehaviour>> MakeBehaviours(int64_t count) {
  std::vector<std::unique_ptr<IdleBehaviour>> behaviours;
  for (int64_t i = 0; i < count; ++i)
    behaviours.push_back(std::make_unique<IdleBehaviour>());
  return behaviours;
}

// One whole player frame, with the behaviours registered for Update.
void PlayerFrame(benchmark::State& state) {
  const std::vector<std::unique_ptr<IdleBehaviour>> behaviours = MakeBehaviours(state.range(0));
  for (const auto& behaviour : behaviours)
    GetBehaviourManager().AddBehaviour(behaviour->node, 0);
  for (auto _ : state)
    PlayerLoop();
  for (const auto& behaviour : behaviours)
    BaseBehaviourManager::RemoveBehaviour(behaviour->node);
}
BENCHMARK(PlayerFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The least those behaviours can cost: one virtual call each.
void BareVirtualCalls(benchmark::State& state) {
  const std::vector<std::unique_ptr<IdleBehaviour>> behaviours = MakeBehaviours(state.range(0));
  std::vector<Behaviour*> calls;
  for (const auto& behaviour : behaviours)
    calls.push_back(behaviour.get());
  for (auto _ : state) {
    for (Behaviour* behaviour : calls)
      behaviour->Update();
  }
}
BENCHMARK(BareVirtualCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The arena replaces the open level: its file is read on the loading thread and woven in on this one.
void LoadArenaLevel(benchmark::State& state) {
  ResolvedLevel arena;
  if (!ResolveLevelPaths("Arena", -1, arena)) {
    state.SkipWithError("no Arena level");
    return;
  }
  for (auto _ : state) {
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
        arena.levelPath, arena.sharedAssetsPath, arena.index, PreloadLevelOperation::kLoadLevel, true);
    GetPreloadManager().WaitForAllOperations();
    operation->Release();
  }
}
BENCHMARK(LoadArenaLevel)->Unit(benchmark::kMicrosecond);

// The same objects made from code, with the meshes and material the loaded level uses, the previous ones
// destroyed first as a level load destroys the open level.
void MakeArenaFromCode(benchmark::State& state) {
  Transform* floorTransform = Orvex::GameObject::FindByPath("Arena Floor");
  Transform* pillarTransform = Orvex::GameObject::FindByPath("Pillar");
  if (floorTransform == nullptr || pillarTransform == nullptr) {
    state.SkipWithError("the arena level is not open");
    return;
  }
  Orvex::GameObject* floor = floorTransform->GetGameObject();
  Orvex::GameObject* pillar = pillarTransform->GetGameObject();
  Mesh& cube = *floor->QueryComponent<MeshFilter>()->GetSharedMesh();
  Mesh& cylinder = *pillar->QueryComponent<MeshFilter>()->GetSharedMesh();
  Material& material = *floor->QueryComponent<Renderer>()->GetMaterial(0);
  std::optional<DataObjects> objects;
  for (auto _ : state) {
    objects.emplace();
    objects->MakeMeshObject("Arena Floor", "BoxCollider", cube, material, 0, {0.0f, 0.0f, 20.0f});
    objects->MakeMeshObject("Pillar", "CapsuleCollider", cylinder, material, 1, {3.0f, 1.0f, 20.0f});
  }
}
BENCHMARK(MakeArenaFromCode)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RuntimeInitialize();
  TempFolder folder;
  const std::string data = folder / "Data";
  const std::string error = WriteDemoDataInChild(data);
  if (!error.empty()) {
    fprintf(stderr, "Could not write the demo Data folder: %s\n", error.c_str());
    return 1;
  }
  PlayerPrefs::UseFile(folder / "prefs.json");
  const std::string managed = AppendPathName(data, "Managed");
  const char* arguments[] = {""};
  RegisterManagedAssemblies();
  StartScriptRuntime(managed.c_str(), managed.c_str(), 1, arguments);
  if (!PlayerInitEngineNoGraphics(data, folder.Path(), EngineClassLibraries()) || !PlayerInitEngineGraphics())
    return 1;
  PlayerLoadFirstLevel();
  benchmark::RunSpecifiedBenchmarks();
  PlayerCleanup(true, true);
  benchmark::Shutdown();
  return 0;
}
