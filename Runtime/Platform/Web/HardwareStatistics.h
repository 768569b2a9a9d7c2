#pragma once

#include <cstdint>
#include <string>

class WWW;

// Once per installation, the engine posts a small form describing the device, the application and the
// engine version to the engine maker's statistics service, and forgets about it: the answer is never read
// and a failed report is not retried.

// What the report tells.
struct HardwareStatistics {
  std::string os;
  std::string cpu;
  std::string gfxName;
  std::string gfxVendor;
  std::string gfxVersion;  // as the device reports it; shortened when the form is built
  std::string gfxDriver;
  int cpuCount = 0;
  int ramMB = 0;
  float vramMB = 0.0f;
  unsigned screenWidth = 0;
  unsigned screenHeight = 0;
  int platform = 0;
  bool depthTextures = false;
  bool shadowSamplers = false;
  std::string appId;
  std::string uuid;
  std::string model;
  std::string build;
};

// The player settings the report reads; until the settings managers exist, the player registers where
// they come from. Without a source no report is sent.
struct HardwareStatisticsSettings {
  bool enableHWStatistics = false;
  std::string bundleIdentifier;
  // The build settings' application version; empty when there are no build settings.
  std::string buildVersion;
};
using HardwareStatisticsSettingsSource = HardwareStatisticsSettings (*)();
void SetHardwareStatisticsSettingsSource(HardwareStatisticsSettingsSource source);

// Where the form goes (a build setting of the engine; the path is "/HWStats.cgi").
void SetHardwareStatisticsEndpoint(const std::string& url);

// Starts the report unless the run is in batch or automated mode, the player settings turn it off, or this
// installation has reported before; "StatsDone" is set before anything is sent. The request goes into the
// slot, which the player releases at shut-down.
void ReportHardwareStatistics(WWW** requestSlot);

// The device's values for the report.
HardwareStatistics CollectHardwareStatistics(const HardwareStatisticsSettings& settings);
// The form body, fields in their fixed order, texts escaped, with the digest.
std::string BuildHardwareStatisticsForm(const HardwareStatistics& statistics);
// The version text without the driver text that ends it (and the space before it), when the driver text
// starts at index 2 or later.
std::string ShortenGraphicsVersion(const std::string& version, const std::string& driver);
// Bits 6, 7, 11 and 30 always; 24 with depth textures, 25 with shadow-comparison samplers.
int32_t HardwareStatisticsFlags(bool depthTextures, bool shadowSamplers);
// A space becomes '+'; control bytes, bytes above 0x7E and the reserved characters @&;:<>=?"'/\!#%+
// become '%' and two lower-case hexadecimal digits; other bytes stay.
std::string UrlEscapeFormValue(const std::string& text);
