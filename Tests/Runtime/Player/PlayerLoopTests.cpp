#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ModuleRegistry.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Tests/Runtime/Player/PlayerTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace {

std::vector<int> g_HookCalls;
int g_FixedStepsSeenAtRender = -1;

template <int Slot>
void RecordHook() {
  g_HookCalls.push_back(Slot);
  if constexpr (Slot == ModuleFrameHooks::kCanvasDrawOverlays)
    g_FixedStepsSeenAtRender = GetFrameTimingStats().fixedStepCount;
}

template <int... Slots>
void FillHooks(std::integer_sequence<int, Slots...>) {
  ((GetModuleFrameHooks().hooks[Slots] = &RecordHook<Slots>), ...);
}

// A recording module in every frame-hook slot, frames of chosen length on the manual clock.
class PlayerLoopTest : public testing::Test {
 protected:
  PlayerLoopTest() {
    FillHooks(std::make_integer_sequence<int, ModuleFrameHooks::kSlotCount>());
    UseManualClock(0.0);
    GetTimeManager().ResetTime();
    ReceivedMessages().clear();
  }
  ~PlayerLoopTest() override {
    GetModuleFrameHooks() = ModuleFrameHooks();
    GetTimeManager().SetTimeScale(1.0f);
    UseSystemClock();
    ReceivedMessageHook() = nullptr;
  }

  std::vector<int> Frame(double seconds) {
    AdvanceManualClock(seconds);
    g_HookCalls.clear();
    PlayerLoop();
    return g_HookCalls;
  }
};

using Hooks = ModuleFrameHooks;

TEST_F(PlayerLoopTest, ModulesAreCalledAtTheirPlacesInTheFrame) {
  // After a reset the first frame holds the time and runs one fixed step at fixed time 0.
  const std::vector<int> firstFrame = {
      Hooks::kReserved,
      Hooks::kCanvasFrameStart,
      Hooks::kPhysicsBeforeFirstFixedStep,
      Hooks::kAnimatorFixedFirstPass,
      Hooks::kLegacyAnimationUpdate,
      Hooks::kPhysicsFixedStep,
      Hooks::kPhysics2DFixedStep,
      Hooks::kAnimatorFixedSecondPass,
      Hooks::kPhysicsAfterFixedSteps,
      Hooks::kPhysics2DAfterFixedSteps,
      Hooks::kNavigationUpdate,
      Hooks::kAnimatorFrameFirstPass,
      Hooks::kLegacyAnimationUpdate,
      Hooks::kAnimatorFrameSecondPass,
      Hooks::kPhysicsBeforeRendering,
      Hooks::kCanvasRebuildDirty,
      Hooks::kCanvasSendWillRender,
      Hooks::kCanvasWorldSpaceUpdate,
      Hooks::kCanvasCameraSpaceUpdate,
      Hooks::kCanvasDrawOverlays,
  };
  EXPECT_EQ(Frame(0.0), firstFrame);
  EXPECT_EQ(g_FixedStepsSeenAtRender, 1);
  Frame(0.0);  // the nominal step to 0.02: one more fixed step

  // A 0.05 s frame: two fixed steps, the "before the first step" hook only before the first.
  const std::vector<int> calls = Frame(0.05);
  EXPECT_EQ(g_FixedStepsSeenAtRender, 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Hooks::kPhysicsFixedStep), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Hooks::kPhysicsBeforeFirstFixedStep), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Hooks::kLegacyAnimationUpdateUnused), 0);
  EXPECT_EQ(GetFrameTimingStats().fixedStepCount, 0);  // the present zeroed the frame's timing
}

TEST_F(PlayerLoopTest, AFrozenWorldStepsPhysicsEveryFrame) {
  struct Case {
    float scale;
    bool frozenStep;
  };
  for (const Case& test : {Case{0.0f, true}, Case{0.000001f, false}, Case{1.0f, false}}) {
    GetTimeManager().SetTimeScale(test.scale);
    for (int frame = 0; frame < 3; ++frame) {
      const std::vector<int> calls = Frame(0.1);
      EXPECT_EQ(std::count(calls.begin(), calls.end(), Hooks::kPhysicsFrozenStep), test.frozenStep ? 1 : 0)
          << test.scale;
    }
  }
}

void RunLoopAgain() {
  g_HookCalls.push_back(-1);
  EXPECT_TRUE(PlayerLoop());
}

TEST_F(PlayerLoopTest, ALoopInsideTheLoopIsRefused) {
  GetModuleFrameHooks().hooks[Hooks::kNavigationUpdate] = &RunLoopAgain;
  const int frames = GetTimeManager().GetFrameCount();
  const int textFrames = GetTextFrameCount();
  LogCapture log;
  const std::vector<int> calls = Frame(0.02);
  EXPECT_EQ(GetTimeManager().GetFrameCount(), frames + 1);
  EXPECT_EQ(GetTextFrameCount(), textFrames + 1);  // the dynamic-font cache's clock: once per whole frame
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Hooks::kCanvasDrawOverlays), 1);
  EXPECT_TRUE(log.Contains("PlayerLoop called recursively!"));
  EXPECT_TRUE(PlayerLoop());  // the flag was cleared: the next frame runs
}

TEST_F(PlayerLoopTest, PauseIsAnnouncedOncePerChange) {
  MakeReceiver("Listener");
  EXPECT_EQ(SetPlayerPause(kPlayerPaused), 0);
  SetPlayerPause(kPlayerPaused);
  SetPlayerPause(kPlayerPausedSilently);  // from 2, 1 is ignored
  EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
  SetPlayerPause(kPlayerRunning);
  SetPlayerPause(kPlayerPausedSilently);  // pauses without a message
  EXPECT_EQ(GetPlayerPause(), kPlayerPausedSilently);
  SetPlayerPause(kPlayerRunning);
  SetPlayerFocus(false);
  EXPECT_EQ(ReceivedMessages(), (std::vector<std::string>{"OnApplicationPause 1", "OnApplicationPause 0",
                                                          "OnApplicationPause 0", "OnApplicationFocus 0"}));
}

TEST_F(PlayerLoopTest, TheTimeSpentPausedIsNotCounted) {
  Frame(0.0);
  Frame(0.0);
  Frame(0.1);
  const double before = GetTimeManager().GetCurTime();
  SetPlayerPause(kPlayerPaused);
  AdvanceManualClock(30.0);  // half a minute in the background
  SetPlayerPause(kPlayerRunning);
  Frame(0.02);
  EXPECT_NEAR(GetTimeManager().GetCurTime() - before, 0.02, 1e-6);
}

TEST_F(PlayerLoopTest, AScriptMayCancelTheQuitUnlessItIsForced) {
  MakeReceiver("Listener");
  ReceivedMessageHook() = [](const std::string& message) {
    if (message == "OnApplicationQuit 0") GetInputManager().SetQuitRequested(false);
  };
  EXPECT_FALSE(PlayerCleanup(true, false));
  EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
  EXPECT_NE(FindGameObject("Listener"), nullptr);
  EXPECT_TRUE(PlayerLoop());
  EXPECT_TRUE(PlayerPrepareQuit(true));  // forced: the handler runs but cannot stop it
  EXPECT_EQ(ReceivedMessages(), (std::vector<std::string>{"OnApplicationQuit 0", "OnApplicationQuit 0"}));
}

TEST_F(PlayerLoopTest, TheTargetFrameRateIsKept) {
  EXPECT_EQ(GetTargetFrameRate(), -1);
  SetTargetFrameRate(45);
  EXPECT_EQ(GetTargetFrameRate(), 45);
  SetTargetFrameRate(-1);
}

TEST_F(PlayerLoopTest, TheDataFolderStartedWithIsKept) {
  EXPECT_TRUE(IsFileCreated(AppendPathName(GetPlayerDataFolder(), "mainData"))) << GetPlayerDataFolder();
}

}  // namespace
