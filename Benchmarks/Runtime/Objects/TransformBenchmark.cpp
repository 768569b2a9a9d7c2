// Transform queries on a deep hierarchy, instantiation of a large hierarchy, and creating and destroying
// many game objects, as a game's frame does them.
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

// The root moves every iteration, so the leaf's world values are out of date each time.
void MoveRootOnly(benchmark::State& state) {
  Chain chain(10);
  float x = 0;
  for (auto _ : state)
    chain.Root().SetLocalPosition(Vector3f(x += 0.001f, 0, 0));
}

void LeafPositionAfterRootMove(benchmark::State& state) {
  Chain chain(10);
  float x = 0;
  for (auto _ : state) {
    chain.Root().SetLocalPosition(Vector3f(x += 0.001f, 0, 0));
    benchmark::DoNotOptimize(chain.Leaf().GetPosition());
  }
}

void LeafMatrixAfterRootMove(benchmark::State& state) {
  Chain chain(10);
  float x = 0;
  Matrix4x4f world;
  for (auto _ : state) {
    chain.Root().SetLocalPosition(Vector3f(x += 0.001f, 0, 0));
    benchmark::DoNotOptimize(chain.Leaf().GetLocalToWorldMatrix(world));
  }
}

// Nothing moved: the position walks the chain again, the matrix comes from the cache.
void LeafPositionUnchanged(benchmark::State& state) {
  Chain chain(10);
  for (auto _ : state)
    benchmark::DoNotOptimize(chain.Leaf().GetPosition());
}

void LeafMatrixUnchanged(benchmark::State& state) {
  Chain chain(10);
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

void CreateAndDestroyGameObjects(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<GameObject*> created(count);
  for (auto _ : state) {
    for (GameObject*& gameObject : created)
      gameObject = &CreateGameObject("Bullet", {"Transform"});
    for (GameObject* gameObject : created)
      DestroyObjectImmediate(gameObject);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(MoveRootOnly);
BENCHMARK(LeafPositionAfterRootMove);
BENCHMARK(LeafMatrixAfterRootMove);
BENCHMARK(LeafPositionUnchanged);
BENCHMARK(LeafMatrixUnchanged);
BENCHMARK(InstantiateHierarchy)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateAndDestroyGameObjects)->Arg(100000)->Unit(benchmark::kMillisecond);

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
