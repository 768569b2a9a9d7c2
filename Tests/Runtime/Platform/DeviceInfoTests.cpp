#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/DeviceServices.h"
#include "Runtime/Platform/ShellServices.h"

namespace {

TEST(DeviceInfo, GenerationFromTheHardwareModel) {
  const std::pair<const char*, int> cases[] = {
      {"iPhone2,1", 3},     {"iPhone3,3", 8},   {"iPhone5,2", 13}, {"iPhone5,3", 17}, {"iPhone7,2", 21},
      {"iPhone7,1", 22},    {"iPhone7,10", 22}, {"iPod5,1", 14},   {"iPad2,4", 10},   {"iPad2,5", 15},
      {"iPad3,4", 16},      {"iPad4,4", 20},    {"iPad4,7", 23},   {"iPad5,3", 24},   {"iPad5,1", 10002},
      {"iPhone9,1", 10001}, {"iPod9,1", 10003}, {"x86_64", 0},     {"", 0},
  };
  for (const auto& [model, code] : cases)
    EXPECT_EQ(code, DetectDeviceGeneration(model)) << model;
}

TEST(DeviceInfo, DensityByGeneration) {
  EXPECT_EQ(163.0f, DeviceDpiForGeneration(1));
  EXPECT_EQ(132.0f, DeviceDpiForGeneration(10));
  EXPECT_EQ(326.0f, DeviceDpiForGeneration(10003));
  EXPECT_EQ(264.0f, DeviceDpiForGeneration(24));
  EXPECT_EQ(401.0f, DeviceDpiForGeneration(22));
  EXPECT_EQ(-1.0f, DeviceDpiForGeneration(0));
  EXPECT_EQ(0, GetDeviceGeneration());  // this machine's model names no device family
  EXPECT_EQ(-1.0f, OrvexGetDeviceDPI());
}

TEST(DeviceInfo, TargetResolution) {
  int width = 0;
  int height = 0;
  TargetResolutionFor(3, 8, 640, 960, &width, &height);
  EXPECT_EQ(384, width);
  EXPECT_EQ(576, height);
  TargetResolutionFor(4, 7, 768, 1024, &width, &height);
  EXPECT_EQ(576, width);
  EXPECT_EQ(768, height);
  TargetResolutionFor(6, 7, 10, 10, &width, &height);
  EXPECT_EQ(640, width);
  EXPECT_EQ(960, height);
  TargetResolutionFor(0, 7, 1024.7f, 768, &width, &height);
  EXPECT_EQ(1024, width);
  EXPECT_EQ(768, height);
}

TEST(DeviceInfo, SystemVersionFlags) {
  const SystemVersionFlags flags = SystemVersionFlagsFor("8.1.3");
  EXPECT_TRUE(flags.legacySystemFlag3);
  EXPECT_TRUE(flags.systemVersionAtLeast8_0);
  EXPECT_TRUE(flags.systemVersionAtLeast8_1);
  EXPECT_FALSE(flags.systemVersionAtLeast8_2);
  EXPECT_FALSE(SystemVersionFlagsFor("5.1").systemVersionAtLeast6_0);
}

TEST(DeviceInfo, ProcessWideFlagsComeFromTheRunningSystem) {
  const auto asBits = [](const SystemVersionFlags& flags) {
    const bool fields[] = {flags.legacySystemFlag1,       flags.legacySystemFlag2,
                           flags.legacySystemFlag3,       flags.systemVersionAtLeast6_0,
                           flags.systemVersionAtLeast7_0, flags.systemVersionAtLeast8_0,
                           flags.systemVersionAtLeast8_1, flags.systemVersionAtLeast8_2};
    std::string bits;
    for (const bool field : fields)
      bits += field ? '1' : '0';
    return bits;
  };
  InitializeSystemVersionFlags();
  EXPECT_EQ(asBits(SystemVersionFlagsFor(OrvexGetSystemVersion())), asBits(GetSystemVersionFlags()));
}

TEST(DeviceInfo, CapturePermission) {
  EXPECT_EQ(1, OrvexGetCameraAuthorizationStatus(1));
  EXPECT_EQ(1, OrvexGetCameraAuthorizationStatus(2));
  EXPECT_EQ(2, OrvexGetCameraAuthorizationStatus(3));
}

TEST(DeviceServices, MD5OfKnownTexts) {
  uint8_t digest[16];
  const std::string text = "The quick brown fox jumps over the lazy dog";
  EXPECT_TRUE(ComputeMD5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest));
  char hex[33];
  for (size_t i = 0; i < 16; ++i)
    snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  EXPECT_STREQ("9e107d9d372bb6826bd81d3542a419d6", hex);
}

class RecordingDevice : public DeviceShell {
 public:
  void OpenURL(const std::string& url) override { opened.push_back(url); }
  void PlaySystemSound(int soundID) override { sounds.push_back(soundID); }
  std::vector<std::string> opened;
  std::vector<int> sounds;
};

TEST(DeviceServices, OnlyWellFormedURLsAreOpenedAndVibrationIsSound4095) {
  RecordingDevice device;
  SetDeviceShell(&device);
  for (const char* url : {"https://example.org/a?b=c", "mailto:someone@example.org", "not a url", "-e:x",
                          "http:", "", "https://example.org/\nx"}) {
    OpenURLWithSystem(url);
  }
  OpenURLWithSystem(nullptr);
  PlayVibration();
  SetDeviceShell(nullptr);
  EXPECT_EQ((std::vector<std::string>{"https://example.org/a?b=c", "mailto:someone@example.org"}),
            device.opened);
  EXPECT_EQ(std::vector<int>{4095}, device.sounds);
}

class RecordingRendering : public RenderingShell {
 public:
  void* MainGLContext() const override { return mainContext; }
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the interface's order
  void InitMainDisplayRendering(int* width, int* height) override {
    *width = 640;
    *height = 480;
  }
  void* MainDisplayGLContext() const override { return ++asked == 1 ? nullptr : displayContext; }
  void SetCurrentGLContext(void* context) override { current = context; }
  bool SetWindowRect(float, float, float width, float height) override {
    windowRect = {width, height};
    return true;
  }
  void* mainContext = &asked;
  void* displayContext = &current;
  mutable int asked = 0;
  void* current = nullptr;
  ShellSize windowRect;
};

TEST(DeviceServices, GLESContextBringUpAsksTheDisplayTwiceAndSetsTheWindow) {
  RecordingRendering rendering;
  SetRenderingShell(&rendering);
  EXPECT_TRUE(InitializeGLESContext(2));
  EXPECT_EQ(rendering.displayContext, rendering.current);
  EXPECT_EQ(640.0f, rendering.windowRect.width);
  EXPECT_EQ(480.0f, rendering.windowRect.height);
  ClearGLESContext();
  EXPECT_EQ(nullptr, rendering.current);
  MakeGLESContextCurrent();
  EXPECT_EQ(rendering.displayContext, rendering.current);
  bool lost = true;
  EXPECT_TRUE(CheckGLESContextLost(&lost));
  EXPECT_FALSE(lost);
  EXPECT_TRUE(IsGLESContextValid());
  SetRenderingShell(nullptr);
}

}  // namespace

#include <sys/stat.h>

#include "Tests/Support/TempFolder.h"

namespace {

TEST(DeviceInfo, VendorIdentifierIsMadeOncePerInstallation) {
  TempFolder first;
  TempFolder second;
  const std::string made = VendorIdentifierIn(first / "Orvex");
  ASSERT_EQ(36u, made.size());
  EXPECT_EQ('4', made[14]);  // a random (version 4) UUID
  EXPECT_EQ(made, VendorIdentifierIn(first / "Orvex"));
  EXPECT_NE(made, VendorIdentifierIn(second / "Orvex"));
  struct stat status {};
  ASSERT_EQ(0, stat((first / "Orvex/VendorIdentifier").c_str(), &status));
  EXPECT_EQ(0600u, status.st_mode & 0777);
  first.WriteFile("Orvex/VendorIdentifier", "not an identifier");
  EXPECT_NE(made, VendorIdentifierIn(first / "Orvex"));
}

}  // namespace
