#include "ScriptingApi/Core/SystemInfo.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_SystemInfo_operatingSystem(
    "OrvexEngine.SystemInfo::get_operatingSystem()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_SystemInfo_processorType(
    "OrvexEngine.SystemInfo::get_processorType()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_processorCount(
    "OrvexEngine.SystemInfo::get_processorCount()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_systemMemorySize(
    "OrvexEngine.SystemInfo::get_systemMemorySize()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_graphicsMemorySize(
    "OrvexEngine.SystemInfo::get_graphicsMemorySize()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_SystemInfo_graphicsDeviceName(
    "OrvexEngine.SystemInfo::get_graphicsDeviceName()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_SystemInfo_graphicsDeviceVendor(
    "OrvexEngine.SystemInfo::get_graphicsDeviceVendor()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_graphicsDeviceID(
    "OrvexEngine.SystemInfo::get_graphicsDeviceID()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_graphicsDeviceVendorID(
    "OrvexEngine.SystemInfo::get_graphicsDeviceVendorID()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_SystemInfo_graphicsDeviceVersion(
    "OrvexEngine.SystemInfo::get_graphicsDeviceVersion()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_graphicsShaderLevel(
    "OrvexEngine.SystemInfo::get_graphicsShaderLevel()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_graphicsPixelFillrate(
    "OrvexEngine.SystemInfo::get_graphicsPixelFillrate()");
zemra::InternalCallSite<bool()> s_SystemInfo_supportsShadows("OrvexEngine.SystemInfo::get_supportsShadows()");
zemra::InternalCallSite<bool()> s_SystemInfo_supportsRenderTextures(
    "OrvexEngine.SystemInfo::get_supportsRenderTextures()");
zemra::InternalCallSite<bool()> s_SystemInfo_supportsImageEffects(
    "OrvexEngine.SystemInfo::get_supportsImageEffects()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_supportedRenderTargetCount(
    "OrvexEngine.SystemInfo::get_supportedRenderTargetCount()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_npotSupport("OrvexEngine.SystemInfo::get_npotSupport()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_SystemInfo_deviceUniqueIdentifier(
    "OrvexEngine.SystemInfo::get_deviceUniqueIdentifier()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_SystemInfo_deviceName(
    "OrvexEngine.SystemInfo::get_deviceName()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_SystemInfo_deviceModel(
    "OrvexEngine.SystemInfo::get_deviceModel()");
zemra::InternalCallSite<bool()> s_SystemInfo_supportsLocationService(
    "OrvexEngine.SystemInfo::get_supportsLocationService()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_deviceType("OrvexEngine.SystemInfo::get_deviceType()");
zemra::InternalCallSite<int32_t()> s_SystemInfo_maxTextureSize(
    "OrvexEngine.SystemInfo::get_maxTextureSize()");
zemra::InternalCallSite<bool(RenderTextureFormat)> s_SystemInfo_SupportsRenderTextureFormat(
    "OrvexEngine.SystemInfo::SupportsRenderTextureFormat(OrvexEngine.RenderTextureFormat)");
}  // namespace

zemra::Ref<zemra::String> SystemInfo::get_operatingSystem() {
  return s_SystemInfo_operatingSystem();
}
zemra::Ref<zemra::String> SystemInfo::get_processorType() {
  return s_SystemInfo_processorType();
}
int32_t SystemInfo::get_processorCount() {
  return s_SystemInfo_processorCount();
}
int32_t SystemInfo::get_systemMemorySize() {
  return s_SystemInfo_systemMemorySize();
}
int32_t SystemInfo::get_graphicsMemorySize() {
  return s_SystemInfo_graphicsMemorySize();
}
zemra::Ref<zemra::String> SystemInfo::get_graphicsDeviceName() {
  return s_SystemInfo_graphicsDeviceName();
}
zemra::Ref<zemra::String> SystemInfo::get_graphicsDeviceVendor() {
  return s_SystemInfo_graphicsDeviceVendor();
}
int32_t SystemInfo::get_graphicsDeviceID() {
  return s_SystemInfo_graphicsDeviceID();
}
int32_t SystemInfo::get_graphicsDeviceVendorID() {
  return s_SystemInfo_graphicsDeviceVendorID();
}
zemra::Ref<zemra::String> SystemInfo::get_graphicsDeviceVersion() {
  return s_SystemInfo_graphicsDeviceVersion();
}
int32_t SystemInfo::get_graphicsShaderLevel() {
  return s_SystemInfo_graphicsShaderLevel();
}
int32_t SystemInfo::get_graphicsPixelFillrate() {
  return s_SystemInfo_graphicsPixelFillrate();
}
bool SystemInfo::get_supportsShadows() {
  return s_SystemInfo_supportsShadows();
}
bool SystemInfo::get_supportsRenderTextures() {
  return s_SystemInfo_supportsRenderTextures();
}
bool SystemInfo::get_supportsImageEffects() {
  return s_SystemInfo_supportsImageEffects();
}
int32_t SystemInfo::get_supportedRenderTargetCount() {
  return s_SystemInfo_supportedRenderTargetCount();
}
NPOTSupport SystemInfo::get_npotSupport() {
  return static_cast<NPOTSupport>(s_SystemInfo_npotSupport());
}
zemra::Ref<zemra::String> SystemInfo::get_deviceUniqueIdentifier() {
  return s_SystemInfo_deviceUniqueIdentifier();
}
zemra::Ref<zemra::String> SystemInfo::get_deviceName() {
  return s_SystemInfo_deviceName();
}
zemra::Ref<zemra::String> SystemInfo::get_deviceModel() {
  return s_SystemInfo_deviceModel();
}
bool SystemInfo::get_supportsLocationService() {
  return s_SystemInfo_supportsLocationService();
}
DeviceType SystemInfo::get_deviceType() {
  return static_cast<DeviceType>(s_SystemInfo_deviceType());
}
int32_t SystemInfo::get_maxTextureSize() {
  return s_SystemInfo_maxTextureSize();
}
bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format) {
  return s_SystemInfo_SupportsRenderTextureFormat(format);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::RenderTextureFormat, "OrvexEngine", "RenderTextureFormat") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::NPOTSupport, "OrvexEngine", "NPOTSupport") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::DeviceType, "OrvexEngine", "DeviceType") {}
