#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/SystemInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/SystemInfo.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace systeminfotest {

using OrvexEngine::RenderTextureFormat;
using OrvexEngine::SystemInfo;

TEST(SystemInfo, DeviceFactsComeFromThePlatform) {
  EXPECT_EQ(::SystemInfo::GetOperatingSystem(), apitest::Text(SystemInfo::get_operatingSystem()));
  EXPECT_EQ(::SystemInfo::GetProcessorType(), apitest::Text(SystemInfo::get_processorType()));
  EXPECT_EQ(::SystemInfo::GetProcessorCount(), SystemInfo::get_processorCount());
  EXPECT_EQ(::SystemInfo::GetPhysicalMemoryMB(), SystemInfo::get_systemMemorySize());
  EXPECT_EQ(OrvexGetDeviceModel(), apitest::Text(SystemInfo::get_deviceModel()));
  EXPECT_EQ(OrvexGetDeviceName(), apitest::Text(SystemInfo::get_deviceName()));
  EXPECT_NE(SystemInfo::get_deviceModel().Get(), SystemInfo::get_deviceModel().Get())
      << "a new string each call";
  EXPECT_TRUE(SystemInfo::get_supportsLocationService());
  EXPECT_EQ(OrvexEngine::DeviceType::Handheld, SystemInfo::get_deviceType());
}

TEST(SystemInfo, GraphicsFactsComeFromTheDeviceCapabilities) {
  const DeviceCaps& caps = GetDeviceCaps();
  EXPECT_EQ(static_cast<int32_t>(caps.videoMemoryMB), SystemInfo::get_graphicsMemorySize());
  EXPECT_EQ(caps.rendererString, apitest::Text(SystemInfo::get_graphicsDeviceName()));
  EXPECT_EQ(caps.vendorString, apitest::Text(SystemInfo::get_graphicsDeviceVendor()));
  EXPECT_EQ(caps.versionString, apitest::Text(SystemInfo::get_graphicsDeviceVersion()));
  EXPECT_EQ(caps.shaderCaps, SystemInfo::get_graphicsShaderLevel());
  EXPECT_EQ(caps.maxTextureSize, SystemInfo::get_maxTextureSize());
  EXPECT_EQ(caps.npot, static_cast<int32_t>(SystemInfo::get_npotSupport()));
  EXPECT_EQ(-1, SystemInfo::get_graphicsPixelFillrate());
  EXPECT_FALSE(SystemInfo::get_supportsShadows()) << "no shadow renderer yet";
  if (!SystemInfo::get_supportsRenderTextures()) {
    EXPECT_EQ(0, SystemInfo::get_supportedRenderTargetCount());
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::ARGB32));
  }
}

TEST(SystemInfo, RenderTextureFormatsOutsideTheTableAreRefused) {
  for (int32_t format : {-1, 21, 1000}) {
    try {
      SystemInfo::SupportsRenderTextureFormat(static_cast<RenderTextureFormat>(format));
      ADD_FAILURE() << format << " was taken";
    } catch (const zemra::ArgumentException& e) {
      EXPECT_EQ("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat",
                e.GetMessageUtf8());
    }
  }
  EXPECT_NO_THROW(SystemInfo::SupportsRenderTextureFormat(static_cast<RenderTextureFormat>(20)));
}

}  // namespace systeminfotest
