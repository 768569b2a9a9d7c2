#pragma once

// Units of the engine register start-up and clean-up work from their static initialisers; the engine runs
// every initialisation once at start-up and every clean-up at shutdown, in reverse. The table is constant-
// initialised, so registering from any static initialiser is safe regardless of initialisation order.
using RuntimeInitializeCallback = void (*)();
using RuntimeCleanupCallback = void (*)();

// Either callback may be null. Entries run by ascending order; entries of equal order run in an
// unspecified order. At most 40 registrations.
void RegisterRuntimeInitializeAndCleanup(RuntimeInitializeCallback initialize, RuntimeCleanupCallback cleanup,
                                         int order);

// Once, when the engine starts (main thread, memory manager ready).
void RunRuntimeInitializeCallbacks();
// Once at shutdown, before threads and the memory manager are torn down.
void RunRuntimeCleanupCallbacks();
