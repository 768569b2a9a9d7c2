#include "Runtime/Platform/Web/HardwareStatistics.h"

#include <atomic>
#include <cstring>

#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/Preferences.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/DeviceServices.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/SystemInfo.h"
#include "Runtime/Platform/Web/WWW.h"

namespace {

constexpr char kStatsDoneKey[] = "StatsDone";
// The runtime platform code of this player.
constexpr int kRuntimePlatform = 8;
constexpr char kFormReservedBytes[] = "@&;:<>=?\"'/\\!#%+";
constexpr char kLowerHexDigits[] = "0123456789abcdef";
// Mixed into the digest so that the service can tell a report the engine built; a build setting.
constexpr char kDigestConstant[] = ORVEX_HWSTATS_DIGEST_CONSTANT;
static_assert(sizeof(kDigestConstant) == 29, "the digest constant is 28 characters");

std::atomic<HardwareStatisticsSettingsSource> g_SettingsSource{nullptr};

std::string& Endpoint() {
  static std::string endpoint = ORVEX_HWSTATS_URL;
  return endpoint;
}

std::string MD5Hex(const std::string& text) {
  uint8_t digest[16] = {};
  ComputeMD5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest);
  std::string hex;
  for (uint8_t byte : digest) {
    hex += kLowerHexDigits[byte >> 4];
    hex += kLowerHexDigits[byte & 0xF];
  }
  return hex;
}

// The graphics device's values, from the capability record it filled when it started.
void CollectGraphicsValues(HardwareStatistics& statistics) {
  const DeviceCaps& caps = GetDeviceCaps();
  statistics.gfxName = caps.rendererString;
  statistics.gfxVendor = caps.vendorString;
  statistics.gfxVersion = caps.versionString;
  statistics.gfxDriver = caps.driverVersionString;
  statistics.vramMB = caps.videoMemoryMB;
  for (int format = 0; format < DeviceCaps::kRenderTextureFormatCount; ++format)
    if (IsDepthRenderTextureFormat(format) && caps.supportsRenderTextureFormat[format])
      statistics.depthTextures = true;
  statistics.shadowSamplers = caps.hasShadowSamplers;
}

}  // namespace

void SetHardwareStatisticsSettingsSource(HardwareStatisticsSettingsSource source) {
  g_SettingsSource.store(source);
}

void SetHardwareStatisticsEndpoint(const std::string& url) {
  Endpoint() = url;
}

std::string UrlEscapeFormValue(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      escaped += '+';
    } else if (byte < 0x20 || byte > 0x7E || std::strchr(kFormReservedBytes, c) != nullptr) {
      escaped += '%';
      escaped += kLowerHexDigits[byte >> 4];
      escaped += kLowerHexDigits[byte & 0xF];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string ShortenGraphicsVersion(const std::string& version, const std::string& driver) {
  const size_t found = version.find(driver);
  if (found == std::string::npos || found < 2) return version;
  std::string shortened = version;
  shortened.erase(found - 1, driver.size() + 1);
  return shortened;
}

int32_t HardwareStatisticsFlags(bool depthTextures, bool shadowSamplers) {
  uint32_t flags = (1u << 6) | (1u << 7) | (1u << 11) | (1u << 30);
  if (depthTextures) flags |= 1u << 24;
  if (shadowSamplers) flags |= 1u << 25;
  return static_cast<int32_t>(flags);
}

std::string BuildHardwareStatisticsForm(const HardwareStatistics& s) {
  const std::string gfxVersion = ShortenGraphicsVersion(s.gfxVersion, s.gfxDriver);
  const std::string hash =
      MD5Hex(std::string(kDigestConstant) + s.uuid + s.os + s.cpu + s.gfxName + s.gfxVendor + gfxVersion);
  std::string form;
  form += "os=" + UrlEscapeFormValue(s.os);
  form += "&cpu=" + UrlEscapeFormValue(s.cpu);
  form += "&gfxname=" + UrlEscapeFormValue(s.gfxName);
  form += "&gfxvendor=" + UrlEscapeFormValue(s.gfxVendor);
  form += "&gfxversion=" + UrlEscapeFormValue(gfxVersion);
  form += "&gfxdriver=" + UrlEscapeFormValue(s.gfxDriver);
  form += "&cpucount=" + IntToString(s.cpuCount);
  form += "&ram=" + IntToString(s.ramMB);
  form += "&vram=" + IntToString(static_cast<int>(s.vramMB));
  form +=
      "&screen=" + UrlEscapeFormValue(std::to_string(s.screenWidth) + " x " + std::to_string(s.screenHeight));
  form += "&platform=" + IntToString(s.platform);
  form += "&flags=" + IntToString(HardwareStatisticsFlags(s.depthTextures, s.shadowSamplers));
  form += "&hash=" + hash;
  form += "&appId=" + UrlEscapeFormValue(s.appId);
  form += "&uuid=" + s.uuid;
  form += "&model=" + s.model;
  form += "&orvex=" ORVEX_VERSION_STRING;
  form += "&build=" + s.build;
  return form;
}

HardwareStatistics CollectHardwareStatistics(const HardwareStatisticsSettings& settings) {
  HardwareStatistics statistics;
  statistics.os = SystemInfo::GetOperatingSystem();
  statistics.cpu = SystemInfo::GetProcessorType();
  CollectGraphicsValues(statistics);
  statistics.cpuCount = SystemInfo::GetProcessorCount();
  statistics.ramMB = SystemInfo::GetPhysicalMemoryMB();
  if (const ScreenManager* screen = GetScreenManagerPtr()) {
    statistics.screenWidth = static_cast<unsigned>(screen->GetWidth());
    statistics.screenHeight = static_cast<unsigned>(screen->GetHeight());
  }
  statistics.platform = kRuntimePlatform;
  statistics.appId = settings.bundleIdentifier;
  const char* uuid = OrvexGetVendorIdentifier();
  statistics.uuid = uuid != nullptr ? uuid : "";
  const char* model = OrvexGetDeviceModel();
  statistics.model = model != nullptr ? model : "";
  statistics.build = settings.buildVersion.empty() ? "0.0.0" : settings.buildVersion;
  return statistics;
}

void ReportHardwareStatistics(WWW** requestSlot) {
  if (!IsInteractiveRun()) return;  // batch mode or automated
  const HardwareStatisticsSettingsSource source = g_SettingsSource.load();
  if (source == nullptr) return;
  const HardwareStatisticsSettings settings = source();
  if (!settings.enableHWStatistics || GetPreferenceBool(kStatsDoneKey, false)) return;
  // Recorded before anything is built or sent: a report that fails is not tried again.
  SetPreferenceBool(kStatsDoneKey, true);
  const std::string form = BuildHardwareStatisticsForm(CollectHardwareStatistics(settings));
  const HeaderMap headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  *requestSlot =
      WWW::Create(Endpoint().c_str(), form.data(), static_cast<int>(form.size()), headers, false, 0, 0);
}
