// The label heap and the temporary stack against the system allocator (and mimalloc, when installed).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <random>

#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/OrvexDefaultAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace {

constexpr size_t kBatch = 256;
constexpr size_t kTempBatch = 16;

// Block sizes of 16 to 256 bytes in a fixed pseudo-random order, the same for every allocator.
const std::array<size_t, kBatch>& BlockSizes() {
  static const std::array<size_t, kBatch> sizes = [] {
    std::array<size_t, kBatch> result{};
    std::mt19937 random(7);
    for (size_t& size : result)
      size = 16 + random() % 241;
    return result;
  }();
  return sizes;
}

// Allocates a batch of blocks, touches each, then frees them in the order they were made.
template <class Allocate, class Free>
void RunBatches(benchmark::State& state, Allocate allocate, Free free) {
  std::array<void*, kBatch> blocks{};
  const auto& sizes = BlockSizes();
  for (auto _ : state) {
    for (size_t i = 0; i < kBatch; ++i) {
      blocks[i] = allocate(sizes[i]);
      *static_cast<char*>(blocks[i]) = 1;
    }
    benchmark::ClobberMemory();
    for (void* block : blocks)
      free(block);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBatch));
}

// Each block freed right after it is made: the pattern of a function's short-lived buffer.
template <class Allocate, class Free>
void RunImmediate(benchmark::State& state, Allocate allocate, Free free) {
  const auto& sizes = BlockSizes();
  for (auto _ : state) {
    for (size_t size : sizes) {
      void* block = allocate(size);
      *static_cast<char*>(block) = 1;
      benchmark::ClobberMemory();
      free(block);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBatch));
}

// Nested temporary blocks as a function's scratch memory uses them: made, then released last-first.
template <class Allocate, class Free>
void RunNestedBlocks(benchmark::State& state, Allocate allocate, Free free) {
  std::array<void*, kTempBatch> blocks{};
  const auto& sizes = BlockSizes();
  for (auto _ : state) {
    for (size_t i = 0; i < kTempBatch; ++i) {
      blocks[i] = allocate(sizes[i]);
      *static_cast<char*>(blocks[i]) = 1;
    }
    benchmark::ClobberMemory();
    for (size_t i = kTempBatch; i-- > 0;)
      free(blocks[i]);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTempBatch));
}

// The C library's allocator: the process's malloc, which the engine leaves alone.
template <class Pattern>
void SystemMalloc(benchmark::State& state, Pattern run) {
  run(state, std::malloc, std::free);
}

template <class Pattern>
void LabelHeap(benchmark::State& state, Pattern run) {
  OrvexDefaultAllocator<LowLevelAllocator> heap("ALLOC_DEFAULT");
  run(
      state, [&heap](size_t size) { return heap.Allocate(size, kDefaultMemoryAlignment); },
      [&heap](void* block) { heap.Deallocate(block); });
}

// The same heap reached the way engine code reaches it: label look-up and ownership test included.
template <class Pattern>
void LabelHeapThroughManager(benchmark::State& state, Pattern run) {
  run(
      state, [](size_t size) { return ORVEX_MALLOC(kMemDefault, size); },
      [](void* block) { ORVEX_FREE(kMemDefault, block); });
}

// Both patterns for one allocator.
#define ORVEX_HEAP_BENCHMARKS(Function)                                      \
  BENCHMARK_CAPTURE(Function, batch, [](auto&&... a) { RunBatches(a...); }); \
  BENCHMARK_CAPTURE(Function, immediate, [](auto&&... a) { RunImmediate(a...); })

ORVEX_HEAP_BENCHMARKS(SystemMalloc);
ORVEX_HEAP_BENCHMARKS(LabelHeap);
ORVEX_HEAP_BENCHMARKS(LabelHeapThroughManager);

#ifdef ORVEX_MIMALLOC_PATH
struct Mimalloc {
  using MallocFunction = void* (*)(size_t);
  using FreeFunction = void (*)(void*);
  MallocFunction malloc = nullptr;
  FreeFunction free = nullptr;

  Mimalloc() {
    void* library = dlopen(ORVEX_MIMALLOC_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    malloc = reinterpret_cast<MallocFunction>(dlsym(library, "mi_malloc"));
    free = reinterpret_cast<FreeFunction>(dlsym(library, "mi_free"));
  }
};

template <class Pattern>
void MimallocMalloc(benchmark::State& state, Pattern run) {
  static const Mimalloc mimalloc;
  if (mimalloc.malloc == nullptr || mimalloc.free == nullptr) {
    state.SkipWithError("mimalloc could not be loaded");
    return;
  }
  run(state, mimalloc.malloc, mimalloc.free);
}
ORVEX_HEAP_BENCHMARKS(MimallocMalloc);
#endif

void SystemMallocNested(benchmark::State& state) {
  RunNestedBlocks(state, std::malloc, std::free);
}
BENCHMARK(SystemMallocNested);

void TempStack(benchmark::State& state) {
  StackAllocator stack(65536, "ALLOC_TEMP_THREAD");
  RunNestedBlocks(
      state, [&stack](size_t size) { return stack.Allocate(size, kDefaultMemoryAlignment); },
      [&stack](void* block) { stack.Deallocate(block); });
}
BENCHMARK(TempStack);

// The calling thread's stack reached through the temporary label, as engine code does.
void TempStackThroughManager(benchmark::State& state) {
  RunNestedBlocks(
      state, [](size_t size) { return ORVEX_MALLOC(kMemTempAlloc, size); },
      [](void* block) { FreeTempMemory(block); });
}
BENCHMARK(TempStackThroughManager);

}  // namespace
