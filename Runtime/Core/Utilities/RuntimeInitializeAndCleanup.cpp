#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"

namespace {

struct RuntimeCallbackEntry {
  int order;
  RuntimeInitializeCallback initialize;
  RuntimeCleanupCallback cleanup;
};

constexpr int kMaxRuntimeCallbacks = 40;

// Plain data with constant initialisation: valid before any dynamic initialiser runs.
constinit RuntimeCallbackEntry g_Entries[kMaxRuntimeCallbacks] = {};
constinit int g_EntryCount = 0;

}  // namespace

void RegisterRuntimeInitializeAndCleanup(RuntimeInitializeCallback initialize, RuntimeCleanupCallback cleanup,
                                         int order) {
  ORVEX_ASSERT(g_EntryCount < kMaxRuntimeCallbacks);
  g_Entries[g_EntryCount++] = {order, initialize, cleanup};
}

void RunRuntimeInitializeCallbacks() {
  if (g_EntryCount == 0) return;
  std::sort(g_Entries, g_Entries + g_EntryCount,
            [](const RuntimeCallbackEntry& a, const RuntimeCallbackEntry& b) { return a.order < b.order; });
  for (int i = 0; i < g_EntryCount; ++i)
    if (g_Entries[i].initialize != nullptr) g_Entries[i].initialize();
}

void RunRuntimeCleanupCallbacks() {
  for (int i = g_EntryCount - 1; i >= 0; --i)
    if (g_Entries[i].cleanup != nullptr) g_Entries[i].cleanup();
}
