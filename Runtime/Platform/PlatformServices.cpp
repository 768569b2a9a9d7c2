#include "Runtime/Platform/PlatformServices.h"

#include <sys/xattr.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Runtime/Core/Log/Log.h"

namespace {

std::atomic<bool> g_UseManualClock{false};
std::atomic<double> g_ManualClock{0.0};

double MonotonicSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return std::string();
  const std::string executable(path, static_cast<size_t>(length));
  const size_t slash = executable.rfind('/');
  return slash == std::string::npos ? std::string() : executable.substr(0, slash);
}

// A base folder of the XDG conventions: its variable and its default under $HOME.
struct XdgFolder {
  const char* variable;
  const char* homeRelativeDefault;
};
constexpr XdgFolder kXdgData = {"XDG_DATA_HOME", ".local/share"};
constexpr XdgFolder kXdgCache = {"XDG_CACHE_HOME", ".cache"};

// $XDG_<kind>_HOME/Orvex, else $HOME/<default>/Orvex.
std::string UserFolder(const XdgFolder& folder) {
  const char* xdg = getenv(folder.variable);
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/Orvex";
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::string();
  return std::string(home) + "/" + folder.homeRelativeDefault + "/Orvex";
}

}  // namespace

double GetTimeSinceStartup() {
  static const double start = MonotonicSeconds();
  if (g_UseManualClock.load(std::memory_order_acquire)) return g_ManualClock.load(std::memory_order_acquire);
  return MonotonicSeconds() - start;
}

void UseManualClock(double startSeconds) {
  g_ManualClock.store(startSeconds, std::memory_order_release);
  g_UseManualClock.store(true, std::memory_order_release);
}

void AdvanceManualClock(double seconds) {
  double current = g_ManualClock.load(std::memory_order_relaxed);
  while (!g_ManualClock.compare_exchange_weak(current, current + seconds, std::memory_order_acq_rel)) {
  }
}

void UseSystemClock() {
  g_UseManualClock.store(false, std::memory_order_release);
}

uint64_t GetMonotonicTicks() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

double TicksToNanoseconds(uint64_t ticks) {
  return static_cast<double>(ticks);
}

const std::string& GetApplicationBundlePath() {
  static const std::string path = ExecutableFolder();
  return path;
}

std::string GetDocumentsFolderPath() {
  return UserFolder(kXdgData);
}
std::string GetCachesFolderPath() {
  return UserFolder(kXdgCache);
}

int SetNoBackupFlag(const std::string& path) {
  const unsigned char excluded = 1;
  return setxattr(path.c_str(), "user.com.apple.MobileBackup", &excluded, sizeof(excluded), 0);
}

int SystemLogConsoleHook(int /*level*/, const char* format, va_list args) {
  vsyslog(LOG_NOTICE, format, args);
  return 1;
}

void InstallSystemLogConsoleHookIfNeeded() {
  if (ftell(stdout) < 0) SetPrintfConsoleHook(&SystemLogConsoleHook);
}
