#pragma once

namespace SystemInfo {
// The number of processors the system reports online.
int GetProcessorCount();
}  // namespace SystemInfo
