#include "Runtime/Platform/PlatformQueries.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

struct LanguageCode {
  char code[3];
  int number;
};

constexpr LanguageCode kLanguageCodeTable[] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31},
    {"cs", 7},  {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14},
    {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20},
    {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27},
    {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35},
    {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};
constexpr int kLanguageUnknown = 40;

// The first entry of the user's language list, as the C library's message catalogues would choose it.
std::string FirstPreferredLanguage() {
  const char* language = getenv("LANGUAGE");
  if (language != nullptr && language[0] != '\0') {
    const char* colon = strchr(language, ':');
    return colon == nullptr ? std::string(language) : std::string(language, colon);
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return std::string();
}

bool IsCellularInterface(const char* name) {
  return strncmp(name, "wwan", 4) == 0 || strncmp(name, "ppp", 3) == 0 || strncmp(name, "rmnet", 5) == 0;
}

std::atomic<bool> g_IdleTimerEnabled{true};

// The first number of a dotted part and the rest after its dot.
uint64_t LeadingNumber(std::string_view& text) {
  uint64_t number = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (number < (1ull << 32)) number = number * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  const size_t dot = text.find('.');
  text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  return number;
}

}  // namespace

std::string GetSearchPathDirectory(int directoryCode) {
  switch (directoryCode) {
    case 5:
    case 9:
      return GetDocumentsFolderPath();
    case 13:
      return GetCachesFolderPath();
    default:
      return std::string();
  }
}
std::string GetSearchPathDocuments() {
  return GetSearchPathDirectory(9);
}
std::string GetSearchPathLibrary() {
  return GetSearchPathDirectory(5);
}
std::string GetSearchPathCaches() {
  return GetSearchPathDirectory(13);
}
const std::string& GetBundlePath() {
  return GetApplicationBundlePath();
}

const char* const* GetSystemFontFolders() {
  static const char* const folders[] = {"/usr/share/fonts", "/usr/local/share/fonts", nullptr};
  return folders;
}

const char* const* GetFallbackFontNames() {
  // Faces that cover Japanese and Chinese, Thai, Korean, then as much of the rest as the system has.
  static const char* const names[] = {"Noto Sans CJK JP", "Noto Sans CJK TC", "Noto Sans Thai",
                                      "Noto Sans CJK KR", "DejaVu Sans",      nullptr};
  return names;
}

const char* GetLaunchStoryboardName() {
  return nullptr;
}

int LanguageNumberForPreferredLanguage(std::string_view entry) {
  if (entry.size() < 2) return kLanguageUnknown;
  for (const LanguageCode& row : kLanguageCodeTable) {
    if (entry.substr(0, 2) == row.code) return row.number;
  }
  return kLanguageUnknown;
}

int GetSystemLanguageFromPreferences() {
  static const int language = LanguageNumberForPreferredLanguage(FirstPreferredLanguage());
  return language;
}

int InternetReachabilityFromFlags(bool flagsRead, uint32_t flags) {
  if (!flagsRead || (flags & kReachabilityReachable) == 0) return 0;
  const bool wwan = (flags & kReachabilityIsWWAN) != 0;
  if ((flags & kReachabilityConnectionRequired) != 0 && !wwan) return 0;
  return wwan ? 1 : 2;
}

int GetInternetReachability() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return InternetReachabilityFromFlags(false, 0);
  bool reachable = false;
  bool onlyCellular = true;
  for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr) continue;
    const int family = entry->ifa_addr->sa_family;
    const unsigned flags = entry->ifa_flags;
    if ((family != AF_INET && family != AF_INET6) || (flags & IFF_LOOPBACK) != 0) continue;
    if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0) continue;
    reachable = true;
    onlyCellular = onlyCellular && IsCellularInterface(entry->ifa_name);
  }
  freeifaddrs(interfaces);
  uint32_t found = reachable ? static_cast<uint32_t>(kReachabilityReachable) : 0u;
  if (reachable && onlyCellular) found |= kReachabilityIsWWAN;
  return InternetReachabilityFromFlags(true, found);
}

int CompareVersionTexts(std::string_view a, std::string_view b) {
  while (!a.empty() || !b.empty()) {
    const uint64_t left = LeadingNumber(a);
    const uint64_t right = LeadingNumber(b);
    if (left != right) return left < right ? -1 : 1;
  }
  return 0;
}

bool IsSystemVersionInRange(const char* minimum, const char* maximum) {
  const char* version = PlatformSystemVersion();
  return CompareVersionTexts(version, minimum) >= 0 && CompareVersionTexts(version, maximum) < 0;
}

bool IsIdleTimerEnabled() {
  return g_IdleTimerEnabled.load(std::memory_order_relaxed);
}

void SetIdleTimerEnabled(bool enabled) {
  g_IdleTimerEnabled.store(enabled, std::memory_order_relaxed);
}

const char* PlatformVendorIdentifier() {
  return OrvexGetVendorIdentifier();
}
const char* PlatformDeviceName() {
  return OrvexGetDeviceName();
}
const char* PlatformSystemName() {
  return OrvexGetSystemName();
}
const char* PlatformSystemVersion() {
  return OrvexGetSystemVersion();
}
const char* PlatformDeviceModel() {
  return OrvexGetDeviceModel();
}
int PlatformDeviceGeneration() {
  return GetDeviceGeneration();
}
