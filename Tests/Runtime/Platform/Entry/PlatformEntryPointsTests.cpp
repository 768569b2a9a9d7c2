#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/GLES/MainDisplay.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Platform/Entry/PlatformEntryPoints.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ProcessExit.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Support/PlayerTestData.h"
#include "Tests/Support/TempFolder.h"

namespace {

std::vector<std::string> g_Messages;
std::vector<int> g_ExitStatuses;
bool g_EngineShutDown = false;

void RecordPause(Object*, int, MessageData& data) {
  g_Messages.push_back("OnApplicationPause " + std::to_string(data.Get<intptr_t>()));
}

void RecordExit(int status) {
  g_ExitStatuses.push_back(status);
}

// The engine started through the entry points as the shell starts it, without graphics, on the player
// test Data folder; test receivers (OcclusionPortal components) record "OnApplicationPause".
class EntryPointsEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    m_Folder = std::make_unique<TempFolder>();
    ASSERT_EQ(WritePlayerTestDataInChild(*m_Folder / "Data"), "");
    PlayerPrefs::UseFile(*m_Folder / "prefs.json");
    SetProcessExitHook(&RecordExit);
    SelectHeadlessRenderingAPI(0);
    PlatformStartEngineWithDataFolder((*m_Folder / "Data").c_str());
    Orvex::GameObject::RegisterMessageHandler(ClassID::OcclusionPortal, kApplicationPause, &RecordPause,
                                              kBoolParameter);
    PlatformStartGraphics();
    PlatformLoadFirstLevel();
    ASSERT_TRUE(g_ExitStatuses.empty());
  }
  void TearDown() override {
    if (!g_EngineShutDown) PlatformShutdown();
    SetProcessExitHook(nullptr);
    m_Folder.reset();
  }

 private:
  std::unique_ptr<TempFolder> m_Folder;
};

testing::Environment* const g_EntryPointsEnvironment =
    testing::AddGlobalTestEnvironment(new EntryPointsEnvironment);

TEST(PlatformEntryPoints, TheDisplayRateFollowsTheTargetFrameRate) {
  struct Case {
    int target;
    int rate;
  };
  for (const Case& test : {Case{-1, 30}, Case{0, 30}, Case{120, 60}, Case{60, 60}, Case{45, 45}}) {
    SetTargetFrameRate(test.target);
    EXPECT_EQ(PlatformTargetFrameRate(), test.rate) << test.target;
  }
  SetTargetFrameRate(-1);
}

TEST(PlatformEntryPoints, APausedPlayerRunsNoFramesAndSaysSoOnce) {
  g_Messages.clear();
  CreateGameObject("Listener", {"Transform", "OcclusionPortal"});
  const int frames = GetTimeManager().GetFrameCount();
  PlatformSetPaused(1);
  PlatformSetPaused(1);
  EXPECT_TRUE(PlatformIsPaused());
  PlatformProcessInput();
  PlatformRunFrame();
  EXPECT_EQ(GetTimeManager().GetFrameCount(), frames);
  PlatformRunFrameUnchecked();  // the last frame while resigning runs anyway
  EXPECT_EQ(GetTimeManager().GetFrameCount(), frames + 1);
  PlatformSetPaused(0);
  PlatformRunFrame();
  EXPECT_EQ(GetTimeManager().GetFrameCount(), frames + 2);
  EXPECT_EQ(g_Messages, (std::vector<std::string>{"OnApplicationPause 1", "OnApplicationPause 0"}));
}

TEST(PlatformEntryPoints, TheScreenFollowsThePlayerSettings) {
  EXPECT_EQ(GetScreenManager().GetRequestedOrientation(), kAutoRotation);  // the default setting, 4
  for (int orientation : {kPortrait, kPortraitUpsideDown, kLandscapeLeft, kLandscapeRight})
    EXPECT_TRUE(GetScreenManager().IsOrientationEnabled(orientation)) << orientation;
}

TEST(PlatformEntryPoints, AQuitAskedForByTheGameEndsTheProcessAfterTheFrame) {
  PlatformRunFrame();
  EXPECT_TRUE(g_ExitStatuses.empty());
  GetInputManager().SetQuitRequested(true);
  PlatformRunFrame();
  EXPECT_EQ(g_ExitStatuses, std::vector<int>{0});
  g_EngineShutDown = true;
}

}  // namespace
