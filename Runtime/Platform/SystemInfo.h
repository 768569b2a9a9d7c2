#pragma once

#include <cstdint>
#include <string>

// The engine's questions about the device: the system's name and version, the processor type and count,
// the physical memory and the user's language.
namespace SystemInfo {

// "<system name> <system version>", one blank between them.
std::string GetOperatingSystem();
// The machine's architecture name ("x86_64"); "UNKNOWN" when the system does not say.
std::string GetProcessorType();
// The number of processors the system reports online.
int GetProcessorCount();
// Physical memory in megabytes, rounded down; 0 when no figure could be had, in which case the next call
// asks again.
int GetPhysicalMemoryMB();
// The engine's number for the user's first preferred language.
int GetSystemLanguage();

// Where the memory figure comes from: the system's total in bytes, else a count of pages of a page size.
// Each answers false when it has no figure.
struct PageCounts {
  uint64_t pages = 0;
  uint64_t pageSize = 0;
};
struct MemorySources {
  bool (*physicalBytes)(int64_t* bytes);
  bool (*pageCounts)(PageCounts* counts);
};
int PhysicalMemoryMBFrom(const MemorySources& sources);

}  // namespace SystemInfo
