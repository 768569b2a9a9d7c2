#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small platform queries of the engine: search-path folders, font lists, the user's language, network
// reachability, the system version range test, the idle timer and the device strings the shell keeps.

// Folders by the platform's directory codes: 9 documents and 5 library (the user's data folder), 13 caches
// (the user's cache folder); other codes answer empty.
std::string GetSearchPathDirectory(int directoryCode);
std::string GetSearchPathDocuments();
std::string GetSearchPathLibrary();
std::string GetSearchPathCaches();
const std::string& GetBundlePath();

// Null-terminated lists: where the system keeps its fonts, and faces to fall back on for missing glyphs.
const char* const* GetSystemFontFolders();
const char* const* GetFallbackFontNames();

// The application's launch storyboard; this platform has none, so always null.
const char* GetLaunchStoryboardName();

// The engine language number of a preferred-language entry ("zh-Hans", "pt_BR.UTF-8"): its first two
// characters looked up in the language table; 40 when the entry is empty or not in the table.
int LanguageNumberForPreferredLanguage(std::string_view entry);
// The user's first preferred language (LANGUAGE's first entry, else LC_ALL, LC_MESSAGES, LANG), computed
// on the first call and kept.
int GetSystemLanguageFromPreferences();

// Reachability flags as the platform's reachability service reports them.
enum ReachabilityFlags : uint32_t {
  kReachabilityReachable = 2,
  kReachabilityConnectionRequired = 4,
  kReachabilityIsWWAN = 0x40000,
};
// 0 not reachable, 1 over a carrier data network, 2 over a local network.
int InternetReachabilityFromFlags(bool flagsRead, uint32_t flags);
// From the network interfaces that are up: reachable when one that is not loopback has an address, over a
// carrier network when all such are cellular links.
int GetInternetReachability();

// Compares dotted version texts number by number ("4.3" < "4.3.5" < "5.0"); each number is the run of
// digits at the start of its part, a missing part counts 0. Negative, 0 or positive.
int CompareVersionTexts(std::string_view a, std::string_view b);
// Whether the running system's version is at least minimum and below maximum.
bool IsSystemVersionInRange(const char* minimum, const char* maximum);

// The idle timer dims the screen; the screen manager's sleep timeout switches it off.
bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);

// Device strings kept by the shell.
const char* PlatformVendorIdentifier();
const char* PlatformDeviceName();
const char* PlatformSystemName();
const char* PlatformSystemVersion();
const char* PlatformDeviceModel();
int PlatformDeviceGeneration();
