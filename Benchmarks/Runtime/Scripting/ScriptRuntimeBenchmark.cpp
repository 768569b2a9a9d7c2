// The script runtime's boundary and heap against plain C++: a managed call through RuntimeInvoke and through
// an internal-call site against a virtual call; one frame of script Update calls dispatched by the engine
// (through a script invocation and through the script behaviours' prepared dispatch) against the same number
// of virtual calls; a collection over a large heap with some garbage.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/PreparedCalls.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace bench {

// A script with an empty method and an Update, as game scripts have. Update is compiled on its own, as game
// code in its own file is: the compiler sees no body to inline at the call.
class Script : public zemra::Object {
  ZEMRA_CLASS(Script, zemra::Object)

 public:
  void Empty() {}
  [[gnu::noinline]] void Update() { ++frames; }

  zemra::Ref<Script> partner;
  int32_t frames = 0;
};

// What the engine's behaviours are to it: a virtual Update, compiled on its own as the script's is, so that
// the compiler cannot guess the one override and inline it instead of calling.
class NativeBehaviour {
 public:
  virtual ~NativeBehaviour() = default;
  [[gnu::noinline]] virtual void Update() { ++frames; }
  int32_t frames = 0;
};

int32_t Twice(zemra::Object*, int32_t value) {
  return value * 2;
}

}  // namespace bench

ZEMRA_REFLECT(bench::Script, "Bench", "Script") {
  ZEMRA_FIELD(partner);
  ZEMRA_METHOD(Empty);
  ZEMRA_METHOD(Update);
}

namespace {

using namespace zemra;

zemra::InternalCallSite<int32_t(Object*, int32_t)> g_TwiceSite("Bench.Script::Twice(System.Int32)");

void StartRuntime() {
  static const bool started = [] {
    ScriptRuntime::Initialize("ZEMRA Root Domain", "v2.0.50727");
    ScriptRuntime::RegisterAssembly("Bench.dll", [](Image& image) { image.Add<bench::Script>(); });
    ScriptRuntime::OpenAssembly("Bench.dll");
    RegisterInternalCall("Bench.Script::Twice", &bench::Twice);
    return true;
  }();
  (void)started;
}

void BM_VirtualCall(benchmark::State& state) {
  auto behaviour = std::make_unique<bench::NativeBehaviour>();
  bench::NativeBehaviour* target = behaviour.get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(target);
    target->Update();
  }
}
BENCHMARK(BM_VirtualCall);

void BM_RuntimeInvokeEmptyMethod(benchmark::State& state) {
  StartRuntime();
  const Ref<bench::Script> script = MakeRef<bench::Script>();
  const MethodInfo* method = ClassOf<bench::Script>()->FindMethod("Empty");
  Ref<Exception> exception;
  for (auto _ : state)
    benchmark::DoNotOptimize(ScriptRuntime::RuntimeInvoke(method, script.Get(), {}, &exception));
}
BENCHMARK(BM_RuntimeInvokeEmptyMethod);

void BM_InternalCallSite(benchmark::State& state) {
  StartRuntime();
  const Ref<bench::Script> script = MakeRef<bench::Script>();
  int32_t value = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value = g_TwiceSite(script.Get(), value) & 0xff);
  }
}
BENCHMARK(BM_InternalCallSite);

constexpr int kBehaviours = 10000;

// One frame: every behaviour's Update as the engine calls it, through a script invocation.
void BM_ScriptUpdateFrame(benchmark::State& state) {
  StartRuntime();
  std::vector<Ref<bench::Script>> scripts;
  for (int i = 0; i < kBehaviours; ++i)
    scripts.push_back(MakeRef<bench::Script>());
  const MethodInfo* update = ClassOf<bench::Script>()->FindMethod("Update");
  for (auto _ : state) {
    for (const Ref<bench::Script>& script : scripts) {
      ScriptingInvocationNoArgs invocation(update);
      invocation.object = script;
      invocation.Invoke();
    }
    ScriptRuntime::RunSafePoint();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_ScriptUpdateFrame)->Unit(benchmark::kMicrosecond);

// The same frame through the script behaviours' dispatch: the method checked once when the class's cache
// was built, the target kept alive by the update pass's safe point, so nothing is checked or retained per
// call.
void BM_PreparedUpdateFrame(benchmark::State& state) {
  StartRuntime();
  std::vector<Ref<bench::Script>> scripts;
  for (int i = 0; i < kBehaviours; ++i)
    scripts.push_back(MakeRef<bench::Script>());
  const MethodInfo* update = ClassOf<bench::Script>()->FindMethod("Update");
  for (auto _ : state) {
    for (const Ref<bench::Script>& script : scripts) {
      Ref<Exception> exception;
      benchmark::DoNotOptimize(ScriptRuntime::InvokePrepared(update, script.Get(), &exception));
    }
    ScriptRuntime::RunSafePoint();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PreparedUpdateFrame)->Unit(benchmark::kMicrosecond);

// The same frame as an update pass loops over it: a dense array of prepared entries called through one
// PreparedCallPass, which keeps one stack-trace record for the whole pass.
void BM_PreparedPassUpdateFrame(benchmark::State& state) {
  StartRuntime();
  struct PreparedEntry {
    const MethodInfo* method;
    Object* target;
  };
  std::vector<Ref<bench::Script>> scripts;
  std::vector<PreparedEntry> entries;
  const MethodInfo* update = ClassOf<bench::Script>()->FindMethod("Update");
  for (int i = 0; i < kBehaviours; ++i) {
    scripts.push_back(MakeRef<bench::Script>());
    entries.push_back({update, scripts.back().Get()});
  }
  for (auto _ : state) {
    PreparedCallPass pass;
    for (const PreparedEntry& entry : entries) {
      Ref<Exception> exception;
      if (!pass.Invoke(entry.method, entry.target, &exception)) state.SkipWithError("an Update threw");
    }
    ScriptRuntime::RunSafePoint();
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_PreparedPassUpdateFrame)->Unit(benchmark::kMicrosecond);

void BM_VirtualUpdateFrame(benchmark::State& state) {
  std::vector<std::unique_ptr<bench::NativeBehaviour>> behaviours;
  for (int i = 0; i < kBehaviours; ++i)
    behaviours.push_back(std::make_unique<bench::NativeBehaviour>());
  for (auto _ : state) {
    for (const auto& behaviour : behaviours) {
      bench::NativeBehaviour* target = behaviour.get();
      benchmark::DoNotOptimize(target);
      target->Update();
    }
  }
  state.SetItemsProcessed(state.iterations() * kBehaviours);
}
BENCHMARK(BM_VirtualUpdateFrame)->Unit(benchmark::kMicrosecond);

// 100,000 live objects, of which 10 % are two-object cycles nothing reaches; per object on the heap.
void BM_CollectGarbage(benchmark::State& state) {
  StartRuntime();
  constexpr int kObjects = 100000;
  constexpr int kGarbage = kObjects / 10;
  std::vector<Ref<bench::Script>> live;
  for (int i = 0; i < kObjects - kGarbage; ++i) {
    live.push_back(MakeRef<bench::Script>());
    if (i > 0) live[i]->partner = live[i / 2];  // a tree of reachable references, walked too
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kGarbage / 2; ++i) {
      const Ref<bench::Script> a = MakeRef<bench::Script>();
      a->partner = MakeRef<bench::Script>();
      a->partner->partner = a;
    }
    state.ResumeTiming();
    if (ScriptRuntime::CollectGarbage() != size_t(kGarbage)) state.SkipWithError("the cycles were not freed");
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CollectGarbage)->Unit(benchmark::kMillisecond);

}  // namespace
