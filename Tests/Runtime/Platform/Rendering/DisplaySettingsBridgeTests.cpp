#include <gtest/gtest.h>

#include "Runtime/Graphics/Textures/TextureClasses.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Platform/Rendering/DisplaySettingsBridge.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/SettingsClasses.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

class SettingsBridgeEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    static constexpr ClassLibraryRegistration kLibraries[] = {&RegisterTextureClasses,
                                                              &RegisterSettingsClasses};
    InitializeEngine(kLibraries);
  }
};

testing::Environment* const g_SettingsBridgeEnvironment =
    testing::AddGlobalTestEnvironment(new SettingsBridgeEnvironment);

// Player and quality settings in their manager slots for the test's length.
class DisplaySettingsBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, &Player());
    SetManagerPtrInContext(ManagerContext::kQualitySettings, &Quality());
  }
  void TearDown() override {
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
  }
  PlayerSettings& Player() { return static_cast<PlayerSettings&>(*m_Player); }
  QualitySettings& Quality() { return static_cast<QualitySettings&>(*m_Quality); }

 private:
  ObjectHandle m_Player = ProduceForTest(ClassID::PlayerSettings);
  ObjectHandle m_Quality = ProduceForTest(ClassID::QualitySettings);
};

TEST_F(DisplaySettingsBridgeTest, RenderingApisAllowedByTheTargetSetting) {
  struct Case {
    int setting;
    bool allowed2, allowed3, allowed4;
  };
  const Case cases[] = {{-1, true, true, true}, {3, true, true, false}, {2, true, false, false}};
  for (const Case& test : cases) {
    Player().targetIOSGraphics = test.setting;
    EXPECT_EQ(PlatformAllowsRenderingApi(2), test.allowed2) << test.setting;
    EXPECT_EQ(PlatformAllowsRenderingApi(3), test.allowed3) << test.setting;
    EXPECT_EQ(PlatformAllowsRenderingApi(4), test.allowed4) << test.setting;
  }
}

TEST_F(DisplaySettingsBridgeTest, AntiAliasingIsClampedToFourSamples) {
  Quality().SetLevels({});
  EXPECT_EQ(PlatformAntiAliasing(8), 4) << "no quality levels: the default";
  for (const auto& [level, samples] : {std::pair{8, 4}, std::pair{-1, 0}, std::pair{2, 2}}) {
    QualitySetting setting;
    setting.antiAliasing = level;
    Quality().SetLevels({setting});
    Quality().SetQualityLevel(0, false);
    EXPECT_EQ(PlatformAntiAliasing(0), samples) << level;
  }
}

TEST_F(DisplaySettingsBridgeTest, PlayerDisplaySettingsAndTheirDefaultsBeforeLoading) {
  Player().use32BitDisplayBuffer = false;
  Player().use24BitDepthBuffer = false;
  Player().targetResolution = 3;
  EXPECT_FALSE(PlatformUse32BitColor());
  EXPECT_FALSE(PlatformUse24BitDepth());
  EXPECT_EQ(PlatformTargetResolution(), 3);
  SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
  EXPECT_TRUE(PlatformUse32BitColor());
  EXPECT_TRUE(PlatformUse24BitDepth());
  EXPECT_TRUE(PlatformAllowsRenderingApi(4));
  EXPECT_EQ(PlatformTargetResolution(), 0);
}

TEST(DisplaySettingsBridge, RenderingSizeTakesEachRequestedSideThatIsPositive) {
  ScreenState& state = GetScreenState();
  const ScreenState saved = state;
  state.screenWidth = 1024;
  state.screenHeight = 768;
  struct Case {
    int requestedWidth, requestedHeight, width, height;
  };
  for (const Case& test : {Case{-1, -1, 1024, 768}, Case{640, -1, 640, 768}, Case{0, 480, 1024, 480}}) {
    state.requestedWidth = test.requestedWidth;
    state.requestedHeight = test.requestedHeight;
    int32_t width = 0;
    int32_t height = 0;
    PlatformGetRenderingSize(&width, &height);
    EXPECT_EQ(width, test.width) << test.requestedWidth;
    EXPECT_EQ(height, test.height) << test.requestedHeight;
  }
  state = saved;
}

TEST(DisplaySettingsBridge, AResolutionRequestIsAnnounced) {
  LogCapture log;
  PlatformRequestResolution(640, 480);
  EXPECT_EQ(log.Text(), "Requesting Resolution: 640x480\n");
}

}  // namespace
