#include "Runtime/Platform/Rendering/DisplaySettingsBridge.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"

namespace {

// The player setting, or its default before the settings are loaded.
template <typename Field>
Field PlayerSetting(Field PlayerSettings::*field, Field defaultValue) {
  const PlayerSettings* settings = GetPlayerSettingsPtr();
  return settings != nullptr ? settings->*field : defaultValue;
}

}  // namespace

bool PlatformAllowsRenderingApi(int32_t api) {
  const int allowed = PlayerSetting(&PlayerSettings::targetIOSGraphics, -1);
  return allowed == -1 || allowed >= api;
}

bool PlatformUse32BitColor() {
  return PlayerSetting(&PlayerSettings::use32BitDisplayBuffer, true);
}

bool PlatformUse24BitDepth() {
  return PlayerSetting(&PlayerSettings::use24BitDepthBuffer, true);
}

bool PlatformUseOSAutorotation() {
  return PlayerSetting(&PlayerSettings::useOSAutorotation, true);
}

int32_t PlatformTargetResolution() {
  return PlayerSetting(&PlayerSettings::targetResolution, 0);
}

int32_t PlatformAntiAliasing(int32_t defaultSampleCount) {
  const QualitySettings* quality = GetQualitySettingsPtr();
  const int samples = quality != nullptr && !quality->GetLevels().empty() ? quality->GetCurrent().antiAliasing
                                                                          : defaultSampleCount;
  return std::clamp(samples, 0, 4);
}

bool PlatformIsOrientationAllowed(int32_t orientationMask) {
  const ScreenManager* screen = GetScreenManagerPtr();
  return screen != nullptr && (screen->GetEnabledOrientations() & orientationMask) != 0;
}

int32_t PlatformRequestedOrientation() {
  return GetScreenState().requestedOrientation;
}

void PlatformGetRenderingSize(int32_t* width, int32_t* height) {
  const ScreenState& state = GetScreenState();
  *width = state.requestedWidth > 0 ? state.requestedWidth : state.screenWidth;
  *height = state.requestedHeight > 0 ? state.requestedHeight : state.screenHeight;
}

void PlatformGetSurfaceSize(int32_t* width, int32_t* height) {
  const ScreenState& state = GetScreenState();
  *width = state.surfaceWidth;
  *height = state.surfaceHeight;
}

void PlatformSetSurfaceSizeAndOrientation(int32_t width, int32_t height, int32_t orientation) {
  SetSurfaceSizeAndOrientation(width, height, orientation);
}

void PlatformRequestResolution(uint32_t width, uint32_t height) {
  PrintfConsole("Requesting Resolution: %ux%u\n", width, height);
  if (ScreenManager* screen = GetScreenManagerPtr())
    screen->RequestResolution(static_cast<int>(width), static_cast<int>(height), true, -1);
}
