#include "Runtime/Bindings/SystemInfoBindings.h"

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/SystemInfo.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace SystemInfoBindings {

namespace {

constexpr int32_t kNoFillrateFigure = -1;
constexpr int32_t kHandheldDevice = 1;
constexpr int kDepthRenderTextureFormat = 1;

zemra::Ref<zemra::String> ManagedText(const std::string& text) {
  return zemra::String::FromUtf8(text);
}

zemra::Ref<zemra::String> ManagedText(const char* text) {
  return zemra::String::FromUtf8(text != nullptr ? text : "");
}

bool RenderTexturesUsable() {
  return RenderTexture::IsEnabled();
}

// Shadows need the shadow-map renderer, which this player does not have yet.
bool IsShadowRenderingSupported() {
  return false;
}

}  // namespace

zemra::Ref<zemra::String> get_operatingSystem() {
  return ManagedText(SystemInfo::GetOperatingSystem());
}
zemra::Ref<zemra::String> get_processorType() {
  return ManagedText(SystemInfo::GetProcessorType());
}
int32_t get_processorCount() {
  return SystemInfo::GetProcessorCount();
}
int32_t get_systemMemorySize() {
  return SystemInfo::GetPhysicalMemoryMB();
}
int32_t get_graphicsMemorySize() {
  return static_cast<int32_t>(GetDeviceCaps().videoMemoryMB);
}
zemra::Ref<zemra::String> get_graphicsDeviceName() {
  return ManagedText(GetDeviceCaps().rendererString);
}
zemra::Ref<zemra::String> get_graphicsDeviceVendor() {
  return ManagedText(GetDeviceCaps().vendorString);
}
int32_t get_graphicsDeviceID() {
  return GetDeviceCaps().rendererID;
}
int32_t get_graphicsDeviceVendorID() {
  return GetDeviceCaps().vendorID;
}
zemra::Ref<zemra::String> get_graphicsDeviceVersion() {
  return ManagedText(GetDeviceCaps().versionString);
}
int32_t get_graphicsShaderLevel() {
  return GetDeviceCaps().shaderCaps;
}
int32_t get_graphicsPixelFillrate() {
  return kNoFillrateFigure;
}
bool get_supportsShadows() {
  return RenderTexturesUsable() && GetDeviceCaps().supportsRenderTextureFormat[kDepthRenderTextureFormat] &&
         IsShadowRenderingSupported();
}
bool get_supportsRenderTextures() {
  return RenderTexturesUsable();
}
bool get_supportsImageEffects() {
  return RenderTexturesUsable() && GetDeviceCaps().hasImageEffects;
}
int32_t get_supportedRenderTargetCount() {
  return RenderTexturesUsable() ? GetDeviceCaps().maxMRTs : 0;
}

bool SupportsRenderTextureFormat(OrvexEngine::RenderTextureFormat format) {
  const auto index = static_cast<uint32_t>(format);
  if (index >= static_cast<uint32_t>(DeviceCaps::kRenderTextureFormatCount))
    Scripting::RaiseArgumentException(
        "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
  return RenderTexturesUsable() && GetDeviceCaps().supportsRenderTextureFormat[index];
}

int32_t get_npotSupport() {
  return GetDeviceCaps().npot;
}
zemra::Ref<zemra::String> get_deviceUniqueIdentifier() {
  return ManagedText(OrvexGetVendorIdentifier());
}
zemra::Ref<zemra::String> get_deviceName() {
  return ManagedText(OrvexGetDeviceName());
}
zemra::Ref<zemra::String> get_deviceModel() {
  return ManagedText(OrvexGetDeviceModel());
}
bool get_supportsLocationService() {
  return true;
}
int32_t get_deviceType() {
  return kHandheldDevice;
}
int32_t get_maxTextureSize() {
  return GetDeviceCaps().maxTextureSize;
}

}  // namespace SystemInfoBindings
