// The hardware statistics report: the form's texts, and when a report goes out (to a local server).
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/Preferences.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/Web/HardwareStatistics.h"
#include "Runtime/Platform/Web/WWW.h"
#include "Tests/Support/LocalHttpServer.h"
#include "Tests/Support/TempFolder.h"

namespace {

TEST(HardwareStatistics, FormValuesAreEscapedByteByByte) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"A & B", "A+%26+B"},
      {"\xC3\xA9t\xC3\xA9", "%c3%a9t%c3%a9"},
      {"@&;:<>=?\"'/\\!#%+", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
      {"tab\there~", "tab%09here~"},
      {"Mali-T760 (r1p0)", "Mali-T760+(r1p0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.escaped, UrlEscapeFormValue(c.text));
  }
}

TEST(HardwareStatistics, TheVersionLosesATrailingDriverText) {
  struct Case {
    const char* version;
    const char* driver;
    const char* shortened;
  };
  const Case cases[] = {
      {"OpenGL ES 2.0 Apple A8 GPU - 77.14", "Apple A8 GPU - 77.14", "OpenGL ES 2.0"},
      {"OpenGL ES 3.0 build 12", "build", "OpenGL ES 3.0 12"},  // wherever it is, with the space before it
      {"Xbuild 3", "build", "Xbuild 3"},                        // found at index 1: unchanged
      {"OpenGL ES 2.0", "Metal", "OpenGL ES 2.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(c.shortened, ShortenGraphicsVersion(c.version, c.driver));
  }
}

TEST(HardwareStatistics, TheFormListsItsFieldsInTheirFixedOrder) {
  HardwareStatistics statistics;
  statistics.os = "Linux 6.1";
  statistics.cpu = "x86_64";
  statistics.gfxName = "llvmpipe";
  statistics.gfxVendor = "Mesa & co";
  statistics.gfxVersion = "OpenGL ES 2.0 Mesa 22";
  statistics.gfxDriver = "Mesa 22";
  statistics.cpuCount = 8;
  statistics.ramMB = 24000;
  statistics.vramMB = 511.9f;
  statistics.screenWidth = 1136;
  statistics.screenHeight = 640;
  statistics.platform = 8;
  statistics.depthTextures = true;
  statistics.appId = "com.studio.arena";
  statistics.uuid = "0F2E-11";
  statistics.model = "x86_64";
  statistics.build = "1.2.3";
  const std::string form = BuildHardwareStatisticsForm(statistics);
  const std::string hash = form.substr(form.find("&hash=") + 6, 32);
  EXPECT_EQ(
      "os=Linux+6.1&cpu=x86_64&gfxname=llvmpipe&gfxvendor=Mesa+%26+co&gfxversion=OpenGL+ES+2.0"
      "&gfxdriver=Mesa+22&cpucount=8&ram=24000&vram=511&screen=1136+x+640&platform=8&flags=1090521280"
      "&hash=" +
          hash + "&appId=com.studio.arena&uuid=0F2E-11&model=x86_64&orvex=4.6.8p1&build=1.2.3",
      form);
  EXPECT_EQ(std::string::npos, hash.find_first_not_of("0123456789abcdef"));
  // The digest covers the device's texts: another system gives another digest.
  statistics.os = "Linux 6.2";
  EXPECT_EQ(std::string::npos, BuildHardwareStatisticsForm(statistics).find(hash));
  EXPECT_EQ(1073744064, HardwareStatisticsFlags(false, false));
  EXPECT_EQ(1107298496, HardwareStatisticsFlags(false, true));
}

HardwareStatisticsSettings g_Settings;

class HardwareStatisticsReport : public testing::Test {
 protected:
  HardwareStatisticsReport() {
    PlayerPrefs::UseFile(m_Folder / "prefs.json");
    SetHardwareStatisticsEndpoint(m_Server.Url("/HWStats.cgi"));
    SetHardwareStatisticsSettingsSource([] { return g_Settings; });
    g_Settings = HardwareStatisticsSettings{true, "com.studio.arena", ""};
    StoreArguments({"player"});
  }
  ~HardwareStatisticsReport() override {
    SetHardwareStatisticsSettingsSource(nullptr);
    StoreArguments({"player"});
  }
  static void StoreArguments(std::vector<const char*> arguments) {
    StoreCommandLine(static_cast<int>(arguments.size()), arguments.data());
  }
  // Runs the report and waits for what it sent; the number of reports the server received.
  size_t Report() {
    WWW* slot = nullptr;
    ReportHardwareStatistics(&slot);
    if (slot != nullptr) {
      slot->BlockUntilDone();
      slot->Release();
    }
    return m_Server.RequestCount();
  }

  TempFolder m_Folder;
  LocalHttpServer m_Server{[](const LocalHttpServer::Request&) { return LocalHttpServer::Response(); }};
};

TEST_F(HardwareStatisticsReport, IsSentOncePerInstallationAsAFormPost) {
  const DeviceCaps saved = GetDeviceCaps();
  GetDeviceCaps().rendererString = "llvmpipe (LLVM 15)";
  GetDeviceCaps().versionString = "OpenGL ES 2.0 Mesa 22.3.6";
  GetDeviceCaps().driverVersionString = "Mesa 22.3.6";
  GetDeviceCaps().hasShadowSamplers = true;
  const char* const stored[] = {nullptr, "no", "maybe"};
  for (const char* value : stored) {
    SCOPED_TRACE(value != nullptr ? value : "absent");
    PlayerPrefs::DeleteAll();
    if (value != nullptr) SetPreferenceString("StatsDone", value);
    const size_t before = m_Server.RequestCount();
    EXPECT_EQ(before + 1, Report());
    EXPECT_EQ("yes", GetPreferenceString("StatsDone"));
    EXPECT_EQ(before + 1, Report());  // done once: never again
  }
  const LocalHttpServer::Request sent = m_Server.Requests().back();
  EXPECT_EQ("POST", sent.method);
  EXPECT_EQ("/HWStats.cgi", sent.target);
  EXPECT_EQ("application/x-www-form-urlencoded", sent.Header("content-type"));
  EXPECT_EQ(0u, sent.body.find("os="));
  EXPECT_NE(std::string::npos, sent.body.find("&appId=com.studio.arena&"));
  EXPECT_EQ(sent.body.size() - 12, sent.body.rfind("&build=0.0.0"));  // no build settings
  EXPECT_NE(std::string::npos, sent.body.find("&gfxname=llvmpipe+(LLVM+15)&"));
  EXPECT_NE(std::string::npos, sent.body.find("&gfxversion=OpenGL+ES+2.0&gfxdriver=Mesa+22.3.6&"));
  EXPECT_NE(std::string::npos, sent.body.find("&flags=1107298496&"));  // shadow samplers, no depth textures
  GetDeviceCaps() = saved;
}

TEST_F(HardwareStatisticsReport, BatchRunsAndDisabledSettingsSendNothing) {
  struct Case {
    const char* argument;
    bool enabled;
  };
  const Case cases[] = {{"-batchmode", true}, {"-automated", true}, {"-windowed", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    PlayerPrefs::DeleteAll();
    StoreArguments({"player", c.argument});
    g_Settings.enableHWStatistics = c.enabled;
    EXPECT_EQ(0u, Report());
    EXPECT_FALSE(PlayerPrefs::HasKey("StatsDone"));
  }
}

}  // namespace
