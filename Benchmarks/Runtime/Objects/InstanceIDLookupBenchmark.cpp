// Instance-ID lookup, the engine's most frequent operation, against the standard library's hash map on
// the same keys in the same order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Objects/InstanceIDMap.h"

namespace {

Object* Fake(int32_t instanceID) {
  return reinterpret_cast<Object*>(static_cast<intptr_t>(instanceID) * 16 + 0x1000);
}

// Runtime IDs as the engine hands them out, looked up in a shuffled order.
struct LookupSet {
  explicit LookupSet(int64_t count) {
    for (int64_t i = 0; i < count; ++i)
      ids.push_back(static_cast<int32_t>(-12 - 2 * i));
    order = ids;
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
  }
  std::vector<int32_t> ids;
  std::vector<int32_t> order;
};

void InstanceIDMapLookup(benchmark::State& state) {
  const LookupSet set(state.range(0));
  InstanceIDMap map(131072);
  for (int32_t id : set.ids)
    map.Insert(id, Fake(id));
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.Find(set.order[next]));
    next = next + 1 == set.order.size() ? 0 : next + 1;
  }
}

void UnorderedMapLookup(benchmark::State& state) {
  const LookupSet set(state.range(0));
  std::unordered_map<int32_t, Object*> map;
  map.reserve(131072);
  for (int32_t id : set.ids)
    map.emplace(id, Fake(id));
  size_t next = 0;
  for (auto _ : state) {
    auto found = map.find(set.order[next]);
    benchmark::DoNotOptimize(found == map.end() ? nullptr : found->second);
    next = next + 1 == set.order.size() ? 0 : next + 1;
  }
}

BENCHMARK(InstanceIDMapLookup)->Arg(1000)->Arg(50000);
BENCHMARK(UnorderedMapLookup)->Arg(1000)->Arg(50000);

}  // namespace
