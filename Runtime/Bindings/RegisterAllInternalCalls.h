#pragma once

#include <string_view>
#include <vector>

// Registers every internal call of the engine with the script runtime: the engine's list
// (InternalCallList.h), then the internal-call callback of each engine module. Runs before the script
// runtime is initialised, so every name is known before any managed code runs.
void RegisterAllInternalCalls();

// The registered names of the engine's list, in list order.
std::vector<std::string_view> GetEngineInternalCallNames();
