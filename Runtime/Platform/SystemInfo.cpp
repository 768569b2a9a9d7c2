#include "Runtime/Platform/SystemInfo.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/PlatformQueries.h"

namespace {

bool SystemPhysicalBytes(int64_t* bytes) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return false;
  *bytes = static_cast<int64_t>(static_cast<uint64_t>(info.totalram) * info.mem_unit);
  return true;
}

bool SystemPageCounts(SystemInfo::PageCounts* counts) {
  const long count = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (count <= 0 || size <= 0) return false;
  *counts = {static_cast<uint64_t>(count), static_cast<uint64_t>(size)};
  return true;
}

// 0 means not known yet; two first calls at once compute the same figure.
std::atomic<int> g_PhysicalMemoryMB{0};

}  // namespace

std::string SystemInfo::GetOperatingSystem() {
  return FormatString("%s %s", PlatformSystemName(), PlatformSystemVersion());
}

std::string SystemInfo::GetProcessorType() {
  const char* machine = OrvexGetDeviceModel();
  return machine != nullptr && machine[0] != '\0' ? std::string(machine) : std::string("UNKNOWN");
}

int SystemInfo::GetProcessorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int>(count) : 1;
}

int SystemInfo::PhysicalMemoryMBFrom(const MemorySources& sources) {
  int64_t bytes = 0;
  if (sources.physicalBytes(&bytes)) return static_cast<int>(bytes / 1048576);
  PageCounts counts;
  if (!sources.pageCounts(&counts)) return 0;
  // In 64 bits: pages times page size passes 4 GiB on any large machine.
  return static_cast<int>((counts.pages * counts.pageSize) >> 20);
}

int SystemInfo::GetPhysicalMemoryMB() {
  const int remembered = g_PhysicalMemoryMB.load(std::memory_order_relaxed);
  if (remembered != 0) return remembered;
  const int megabytes = PhysicalMemoryMBFrom({&SystemPhysicalBytes, &SystemPageCounts});
  g_PhysicalMemoryMB.store(megabytes, std::memory_order_relaxed);
  return megabytes;
}

int SystemInfo::GetSystemLanguage() {
  return GetSystemLanguageFromPreferences();
}
