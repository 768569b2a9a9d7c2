#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/SystemInfo.h"

// The native side of OrvexEngine.SystemInfo: the device's facts from the platform layer and the graphics
// device's capabilities (their defaults until a device starts).
namespace SystemInfoBindings {
zemra::Ref<zemra::String> get_operatingSystem();
zemra::Ref<zemra::String> get_processorType();
int32_t get_processorCount();
int32_t get_systemMemorySize();
int32_t get_graphicsMemorySize();
zemra::Ref<zemra::String> get_graphicsDeviceName();
zemra::Ref<zemra::String> get_graphicsDeviceVendor();
int32_t get_graphicsDeviceID();
int32_t get_graphicsDeviceVendorID();
zemra::Ref<zemra::String> get_graphicsDeviceVersion();
int32_t get_graphicsShaderLevel();
int32_t get_graphicsPixelFillrate();
bool get_supportsShadows();
bool get_supportsRenderTextures();
bool get_supportsImageEffects();
int32_t get_supportedRenderTargetCount();
// Formats 0 to 20; anything else raises System.ArgumentException.
bool SupportsRenderTextureFormat(OrvexEngine::RenderTextureFormat format);
int32_t get_npotSupport();
zemra::Ref<zemra::String> get_deviceUniqueIdentifier();
zemra::Ref<zemra::String> get_deviceName();
zemra::Ref<zemra::String> get_deviceModel();
bool get_supportsLocationService();
int32_t get_deviceType();
int32_t get_maxTextureSize();
}  // namespace SystemInfoBindings
