#include "Runtime/Platform/DeviceInfo.h"

#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Platform/AtomicFile.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/ShellServices.h"

namespace {

struct GenerationRow {
  const char* prefix;
  size_t compared;  // characters compared; 0 compares the whole identifier
  int code;
  int numberLimit;  // rows split by the number after the prefix: the code applies below this number
};

// Tried in order; rows of one prefix with a number limit are split by the decimal number after the prefix.
constexpr GenerationRow kGenerationRows[] = {
    {"iPhone2,1", 0, 3, 0}, {"iPhone3,", 8, 8, 0},  {"iPhone4,", 8, 11, 0},  {"iPhone5,", 8, 13, 3},
    {"iPhone5,", 8, 17, 0}, {"iPhone6,", 8, 18, 0}, {"iPhone7,2", 9, 21, 0}, {"iPhone7,1", 9, 22, 0},
    {"iPod1,1", 0, 4, 0},   {"iPod2,1", 0, 5, 0},   {"iPod3,1", 0, 6, 0},    {"iPod4,1", 0, 9, 0},
    {"iPod5,", 6, 14, 0},   {"iPad1,1", 0, 7, 0},   {"iPad2,", 6, 10, 5},    {"iPad2,", 6, 15, 0},
    {"iPad3,", 6, 12, 4},   {"iPad3,", 6, 16, 0},   {"iPad4,", 6, 19, 4},    {"iPad4,", 6, 20, 7},
    {"iPad4,", 6, 23, 0},
};

int NumberAfter(std::string_view text, size_t position) {
  int number = 0;
  for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
    if (number < 100000) number = number * 10 + (text[position] - '0');
  }
  return number;
}

bool RowMatches(const GenerationRow& row, std::string_view model) {
  if (row.compared == 0) return model == row.prefix;
  if (model.substr(0, row.compared) != std::string_view(row.prefix, row.compared)) return false;
  return row.numberLimit == 0 || NumberAfter(model, row.compared) < row.numberLimit;
}

const utsname& SystemNames() {
  static const utsname names = [] {
    utsname result{};
    uname(&result);
    return result;
  }();
  return names;
}

// A version 4 UUID from the kernel's random source.
std::string NewRandomUuid() {
  unsigned char bytes[16];
  size_t filled = 0;
  while (filled < sizeof(bytes)) {
    const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
    if (got <= 0) return std::string();
    filled += static_cast<size_t>(got);
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  char text[37];
  snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
           bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
           bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

bool IsUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (text[i] == '-')) return false;
    if (!dash && !isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

std::string VendorIdentifierIn(const std::string& folder) {
  if (folder.empty()) return std::string();
  const std::string path = folder + "/VendorIdentifier";
  std::string stored;
  if (ReadWholeFile(path, 64, stored) == ReadFileResult::kRead) {
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r'))
      stored.pop_back();
    if (IsUuidText(stored)) return stored;
  }
  // Made once per installation: a failed save leaves this run with an identifier the next run replaces.
  std::string made = NewRandomUuid();
  if (!made.empty() && CreateFoldersForFile(path, 0700)) WriteFileAtomically(path, made + "\n", 0600);
  return made;
}

SystemVersionFlags SystemVersionFlagsFor(std::string_view systemVersion) {
  SystemVersionFlags flags;
  flags.legacySystemFlag1 = flags.legacySystemFlag2 = flags.legacySystemFlag3 = true;
  flags.systemVersionAtLeast6_0 = CompareVersionTexts(systemVersion, "6.0") >= 0;
  flags.systemVersionAtLeast7_0 = CompareVersionTexts(systemVersion, "7.0") >= 0;
  flags.systemVersionAtLeast8_0 = CompareVersionTexts(systemVersion, "8.0") >= 0;
  flags.systemVersionAtLeast8_1 = CompareVersionTexts(systemVersion, "8.1") >= 0;
  flags.systemVersionAtLeast8_2 = CompareVersionTexts(systemVersion, "8.2") >= 0;
  return flags;
}

namespace {
SystemVersionFlags g_SystemVersionFlags;
}

void InitializeSystemVersionFlags() {
  g_SystemVersionFlags = SystemVersionFlagsFor(OrvexGetSystemVersion());
}

const SystemVersionFlags& GetSystemVersionFlags() {
  return g_SystemVersionFlags;
}

int DetectDeviceGeneration(std::string_view model) {
  for (const GenerationRow& row : kGenerationRows) {
    if (RowMatches(row, model)) return row.code;
  }
  if (model.substr(0, 6) == "iPad5," && NumberAfter(model, 6) > 2) return 24;
  if (model.substr(0, 6) == "iPhone") return 10001;
  if (model.substr(0, 4) == "iPad") return 10002;
  if (model.substr(0, 4) == "iPod") return 10003;
  return 0;
}

float DeviceDpiForGeneration(int generation) {
  switch (generation) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 15:
      return 163.0f;
    case 7:
    case 10:
      return 132.0f;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 10001:
    case 10003:
      return 326.0f;
    case 12:
    case 16:
    case 19:
    case 24:
    case 10002:
      return 264.0f;
    case 22:
      return 401.0f;
    default:
      return -1.0f;
  }
}

const char* OrvexGetDeviceModel() {
  return SystemNames().machine;
}

int GetDeviceGeneration() {
  static int generation = 0;
  if (generation == 0) generation = DetectDeviceGeneration(OrvexGetDeviceModel());
  return generation;
}

float OrvexGetDeviceDPI() {
  static float dpi = -1.0f;
  if (dpi < 0.0f) dpi = DeviceDpiForGeneration(GetDeviceGeneration());
  return dpi;
}

const char* OrvexGetVendorIdentifier() {
  static const std::string identifier = VendorIdentifierIn(GetDocumentsFolderPath());
  return identifier.empty() ? nullptr : identifier.c_str();
}

const char* OrvexGetDeviceName() {
  static const std::string name = [] {
    char host[256] = {};
    return gethostname(host, sizeof(host) - 1) == 0 ? std::string(host) : std::string();
  }();
  return name.c_str();
}

const char* OrvexGetSystemName() {
  return SystemNames().sysname;
}

const char* OrvexGetSystemVersion() {
  return SystemNames().release;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): QueryTargetResolution's order
void TargetResolutionFor(int setting, int generation, float screenWidth, float screenHeight, int* width,
                         int* height) {
  switch (setting) {
    case 5:
      *width = 320;
      *height = 480;
      return;
    case 6:
      *width = 640;
      *height = 960;
      return;
    case 7:
      *width = 768;
      *height = 1024;
      return;
    default:
      break;
  }
  float scale = 1.0f;
  if (setting == 3) scale = generation == 7 ? 0.5f : generation == 8 ? 0.6f : 0.75f;
  if (setting == 4) scale = generation == 7 ? 0.75f : generation == 8 ? 0.8f : 1.0f;
  *width = static_cast<int>(screenWidth * scale);
  *height = static_cast<int>(screenHeight * scale);
}

void QueryTargetResolution(int* width, int* height) {
  const DeviceShell& shell = GetDeviceShell();
  const ShellSize screen = shell.MainDisplayScreenSize();
  TargetResolutionFor(shell.TargetResolutionSetting(), GetDeviceGeneration(), screen.width, screen.height,
                      width, height);
}

int OrvexGetCameraAuthorizationStatus(int mediaKind) {
  return mediaKind == 1 || mediaKind == 2 ? 1 : 2;
}
