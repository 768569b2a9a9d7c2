#pragma once

#include <string>
#include <string_view>

// What device the player runs on: the hardware model, a device generation code derived from it, the pixel
// density, the device and system names, the vendor identifier, the rendering resolution the player setting
// targetResolution asks for, and the capture permission. Read once and kept for the run. On Linux the
// hardware model is the machine name ("x86_64"), which no generation row matches.

// Start-up flags: three always true, then whether the system version is at least 6.0, 7.0, 8.0, 8.1, 8.2.
struct SystemVersionFlags {
  bool legacySystemFlag1 = false;
  bool legacySystemFlag2 = false;
  bool legacySystemFlag3 = false;
  bool systemVersionAtLeast6_0 = false;
  bool systemVersionAtLeast7_0 = false;
  bool systemVersionAtLeast8_0 = false;
  bool systemVersionAtLeast8_1 = false;
  bool systemVersionAtLeast8_2 = false;
};
// Sets the flags from the running system's version; the process entry calls it once.
void InitializeSystemVersionFlags();
const SystemVersionFlags& GetSystemVersionFlags();
SystemVersionFlags SystemVersionFlagsFor(std::string_view systemVersion);

// The generation code of a hardware model identifier ("iPhone5,2" → 13; unknown families → 0).
int DetectDeviceGeneration(std::string_view hardwareModel);
// Pixels per inch of a generation; -1 for codes without a figure.
float DeviceDpiForGeneration(int generation);

const char* OrvexGetDeviceModel();
// Detected again on every call while the model is unknown (0).
int GetDeviceGeneration();
float OrvexGetDeviceDPI();
// A random UUID made once per installation and kept in the user's data folder; never derived from the
// hardware. Null when there is no data folder to keep it in.
const char* OrvexGetVendorIdentifier();
// The identifier kept in the folder ("VendorIdentifier"), made and saved there when it has none yet.
std::string VendorIdentifierIn(const std::string& folder);
const char* OrvexGetDeviceName();
const char* OrvexGetSystemName();
const char* OrvexGetSystemVersion();

// The rendering size for the player setting targetResolution on a device of this generation whose main
// display is screenWidth by screenHeight pixels.
void TargetResolutionFor(int setting, int generation, float screenWidth, float screenHeight, int* width,
                         int* height);
// The same for the running device, its main display and the current setting.
void QueryTargetResolution(int* width, int* height);

// Capture permission for media kind 1 (video) or 2 (audio): 0 not yet asked, 1 allowed, 2 refused or no
// such kind. This system asks no permission before capturing, so both kinds are allowed.
int OrvexGetCameraAuthorizationStatus(int mediaKind);
