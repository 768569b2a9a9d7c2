// Transform queries on a deep hierarchy, instantiation of hierarchies, and creating and destroying many
// game objects, as a game's frame does them. The churn, the 11-object chain and the flat scene are shaped as
// the peer engine's object-model script shapes them, so their times compare with its figures directly: run
// both back to back (see docs/PERFORMANCE.md).
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"

namespace {

// A chain of game objects, each a child of the one before, slightly moved and turned at every level.
class Chain {
 public:
  explicit Chain(int depth) {
    for (int i = 0; i < depth; ++i) {
      GameObject& level = CreateGameObject("level", {"Transform"});
      Transform& transform = *level.GetTransform();
      transform.SetLocalTRS(Vector3f(1, 0.5f, 0), EulerToQuaternion(Vector3f(0, 0.3f, 0.1f)), Vector3f::one);
      if (!m_Levels.empty()) transform.SetParent(m_Levels.back(), kLocalPositionStays);
      m_Levels.push_back(&transform);
    }
  }
  ~Chain() { DestroyObjectImmediate(m_Levels.front()->GetGameObject()); }
  Chain(const Chain&) = delete;
  Chain& operator=(const Chain&) = delete;

  Transform& Root() const { return *m_Levels.front(); }
  Transform& Leaf() const { return *m_Levels.back(); }

 private:
  std::vector<Transform*> m_Levels;
};

// The peer's chain: a root and 10 levels below it.
constexpr int kChainLength = 11;

// The root moves every iteration, so the leaf's world values are out of date each time.
void MoveRootOnly(benchmark::State& state) {
  Chain chain(kChainLength);
  float x = 0;
  for (auto _ : state)
    chain.Root().SetLocalPosition(Vector3f(x += 0.001f, 0, 0));
}

void LeafPositionAfterRootMove(benchmark::State& state) {
  Chain chain(kChainLength);
  float x = 0;
  for (auto _ : state) {
    chain.Root().SetLocalPosition(Vector3f(x += 0.001f, 0, 0));
    benchmark::DoNotOptimize(chain.Leaf().GetPosition());
  }
}

void LeafMatrixAfterRootMove(benchmark::State& state) {
  Chain chain(kChainLength);
  float x = 0;
  Matrix4x4f world;
  for (auto _ : state) {
    chain.Root().SetLocalPosition(Vector3f(x += 0.001f, 0, 0));
    benchmark::DoNotOptimize(chain.Leaf().GetLocalToWorldMatrix(world));
  }
}

// Nothing moved: the position walks the chain again, the matrix comes from the cache.
void LeafPositionUnchanged(benchmark::State& state) {
  Chain chain(kChainLength);
  for (auto _ : state)
    benchmark::DoNotOptimize(chain.Leaf().GetPosition());
}

void LeafMatrixUnchanged(benchmark::State& state) {
  Chain chain(kChainLength);
  Matrix4x4f world;
  for (auto _ : state) {
    benchmark::DoNotOptimize(chain.Leaf().GetLocalToWorldMatrix(world));
    benchmark::ClobberMemory();
  }
}

// 1,000 game objects: a root with 10 children, each with 10 children, each with 9 children.
GameObject& BuildTree() {
  GameObject& root = CreateGameObject("root", {"Transform"});
  std::vector<Transform*> level{root.GetTransform()};
  for (int fanOut : {10, 10, 9}) {
    std::vector<Transform*> next;
    for (Transform* parent : level) {
      for (int i = 0; i < fanOut; ++i) {
        GameObject& child = CreateGameObject("node", {"Transform"});
        child.GetTransform()->SetParent(parent, kLocalPositionStays);
        next.push_back(child.GetTransform());
      }
    }
    level = std::move(next);
  }
  return root;
}

void InstantiateHierarchy(benchmark::State& state) {
  GameObject& root = BuildTree();
  for (auto _ : state) {
    Object* copy = Instantiate(root);
    state.PauseTiming();
    DestroyObjectImmediate(copy);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  DestroyObjectImmediate(&root);
}

// A flat scene: a root and count - 1 children. Instantiated and destroyed again, both timed, as the peer
// instances and frees its packed scene.
void InstantiateAndDestroyFlatScene(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  GameObject& root = CreateGameObject("scene", {"Transform"});
  for (int i = 1; i < count; ++i)
    CreateGameObject("node", {"Transform"})
        .GetTransform()
        ->SetParent(root.GetTransform(), kLocalPositionStays);
  for (auto _ : state)
    DestroyObjectImmediate(Instantiate(root));
  state.SetItemsProcessed(state.iterations() * count);
  DestroyObjectImmediate(&root);
}

// One round of the peer's churn: 100,000 game objects with a transform made, then all destroyed. Rounds 1,
// 2 and 3 run in this order in one process, each once, so round 1 pays for growing the heaps and the
// instance-ID map and later rounds find them grown (compare round with round).
void CreateAndDestroyGameObjects(benchmark::State& state) {
  constexpr size_t kCount = 100000;
  std::vector<GameObject*> created(kCount);
  for (auto _ : state) {
    for (GameObject*& gameObject : created)
      gameObject = &CreateGameObject("Bullet", {"Transform"});
    for (GameObject* gameObject : created)
      DestroyObjectImmediate(gameObject);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}

// The churn first, as in the peer's script: its first round meets the heaps as the process starts.
BENCHMARK(CreateAndDestroyGameObjects)
    ->ArgName("round")
    ->DenseRange(1, 3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MoveRootOnly);
BENCHMARK(LeafPositionAfterRootMove);
BENCHMARK(LeafMatrixAfterRootMove);
BENCHMARK(LeafPositionUnchanged);
BENCHMARK(LeafMatrixUnchanged);
BENCHMARK(InstantiateHierarchy)->Unit(benchmark::kMicrosecond);
BENCHMARK(InstantiateAndDestroyFlatScene)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Starts the engine's core and object model as the player does.
int main(int argc, char** argv) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  Object::StaticInitialize();
  InitializeEngine();
  RegisterDefaultTagsAndLayerMasks();
  InitializeEngineGraphics();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
