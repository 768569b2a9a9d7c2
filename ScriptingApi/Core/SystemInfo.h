#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// Pixel formats of render textures, by the engine's numbers (0 to 20).
enum class RenderTextureFormat : int32_t {
  ARGB32 = 0,
  Depth = 1,
  ARGBHalf = 2,
  Shadowmap = 3,
  RGB565 = 4,
  ARGB4444 = 5,
  ARGB1555 = 6,
  Default = 7,
};

// How far textures whose sides are not powers of two are supported.
enum class NPOTSupport : int32_t {
  None = 0,
  Restricted = 1,
  Full = 2,
};

// The kind of device the player runs on.
enum class DeviceType : int32_t {
  Unknown = 0,
  Handheld = 1,
  Console = 2,
  Desktop = 3,
};

// Facts about the device, its processor and its graphics hardware. Every text is a new string on each call.
class SystemInfo {
 public:
  SystemInfo() = delete;
  static zemra::Ref<zemra::String> get_operatingSystem();
  static zemra::Ref<zemra::String> get_processorType();
  static int32_t get_processorCount();
  // Megabytes.
  static int32_t get_systemMemorySize();
  static int32_t get_graphicsMemorySize();
  static zemra::Ref<zemra::String> get_graphicsDeviceName();
  static zemra::Ref<zemra::String> get_graphicsDeviceVendor();
  static int32_t get_graphicsDeviceID();
  static int32_t get_graphicsDeviceVendorID();
  static zemra::Ref<zemra::String> get_graphicsDeviceVersion();
  static int32_t get_graphicsShaderLevel();
  // Not known on this player: -1.
  static int32_t get_graphicsPixelFillrate();
  static bool get_supportsShadows();
  static bool get_supportsRenderTextures();
  static bool get_supportsImageEffects();
  static int32_t get_supportedRenderTargetCount();
  // System.ArgumentException for a value that is no format.
  static bool SupportsRenderTextureFormat(RenderTextureFormat format);
  static NPOTSupport get_npotSupport();
  // Made once per installation, never derived from the hardware.
  static zemra::Ref<zemra::String> get_deviceUniqueIdentifier();
  static zemra::Ref<zemra::String> get_deviceName();
  static zemra::Ref<zemra::String> get_deviceModel();
  static bool get_supportsLocationService();
  static DeviceType get_deviceType();
  static int32_t get_maxTextureSize();
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::RenderTextureFormat);
ZEMRA_VALUE_TYPE(OrvexEngine::NPOTSupport);
ZEMRA_VALUE_TYPE(OrvexEngine::DeviceType);
