#include <gtest/gtest.h>

#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/ShellServices.h"
#include "Tests/Support/LogCapture.h"

namespace {

class ScreenManagerTest : public testing::Test {
 protected:
  void SetUp() override { GetScreenState() = ScreenState(); }
  void TearDown() override {
    ReleaseScreenManager();
    GetScreenState() = ScreenState();
    SetIdleTimerEnabled(true);
  }
  ScreenManager& screen = *(InitScreenManager(), GetScreenManagerPtr());
  ScreenState& state = GetScreenState();
};

TEST(ScreenOrientation, ReportsAreNormalisedAgainstTheSurfaceShape) {
  struct Case {
    int reported, width, height, expected;
  };
  const Case cases[] = {
      {1, 1024, 768, 3}, {2, 1024, 768, 4}, {3, 768, 1024, 2}, {4, 768, 1024, 1}, {1, 768, 1024, 1},
      {3, 1024, 768, 3}, {1, 800, 800, 1},  {3, 800, 800, 3},  {0, 1024, 768, 0}, {5, 768, 1024, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, NormalizeOrientationForSurface(c.reported, c.width, c.height))
        << c.reported << " on " << c.width << "x" << c.height;
  }
}

TEST_F(ScreenManagerTest, RequestedSizeFollowsTheOrientation) {
  screen.RequestOrientation(kPortrait);
  screen.RequestResolution(1024, 768, false, 60);
  EXPECT_EQ(768, state.requestedWidth);
  EXPECT_EQ(1024, state.requestedHeight);
  screen.RequestOrientation(kLandscapeLeft);
  EXPECT_EQ(1024, state.requestedWidth);
  screen.RequestOrientation(kAutoRotation);
  EXPECT_EQ(1024, state.requestedWidth);
  EXPECT_EQ(kAutoRotation, state.requestedOrientation);
  // With automatic rotation requested the current orientation decides.
  SetSurfaceSizeAndOrientation(768, 1024, kPortrait);
  screen.RequestResolution(1024, 768, false, 60);
  EXPECT_EQ(768, state.requestedWidth);
  EXPECT_EQ(768, screen.GetWidth());
  EXPECT_EQ(kPortrait, screen.GetScreenOrientation());
}

TEST_F(ScreenManagerTest, AZeroDimensionFollowsTheSurface) {
  screen.RequestResolution(0, 768, false, 60);
  SetSurfaceSizeAndOrientation(1024, 600, kLandscapeLeft);
  EXPECT_EQ(1024, screen.GetWidth());
  EXPECT_EQ(768, screen.GetHeight());
  const Resolution current = screen.GetCurrentResolution();
  EXPECT_EQ(1024, current.width);
  EXPECT_EQ(60, current.refreshRate);
  EXPECT_TRUE(screen.GetResolutions().empty());
}

TEST_F(ScreenManagerTest, PendingRequestsAreAppliedOnce) {
  EXPECT_FALSE(screen.ApplyPendingResolution());
  screen.RequestResolution(640, 480, true, 30);
  EXPECT_TRUE(screen.ApplyPendingResolution());
  EXPECT_FALSE(screen.ApplyPendingResolution());
  screen.SetRequestedFullscreen(true);
  EXPECT_TRUE(screen.ApplyPendingResolution());
  EXPECT_FALSE(screen.IsFullscreen());
}

TEST_F(ScreenManagerTest, SleepTimeoutDrivesTheIdleTimer) {
  screen.SetSleepTimeout(-1);
  EXPECT_FALSE(IsIdleTimerEnabled());
  EXPECT_EQ(-1, screen.GetSleepTimeout());
  screen.SetSleepTimeout(-2);
  EXPECT_TRUE(IsIdleTimerEnabled());
  EXPECT_EQ(15, screen.GetSleepTimeout());
}

TEST_F(ScreenManagerTest, SetScreenOrientationIsRefusedWithAMessage) {
  SetSurfaceSizeAndOrientation(1024, 768, kLandscapeRight);
  LogCapture log;
  screen.SetScreenOrientation(kPortrait);
  screen.SetScreenOrientation(kPortrait);
  EXPECT_EQ(kLandscapeRight, screen.GetScreenOrientation());
  EXPECT_EQ(
      "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n"
      "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n",
      log.Text());
}

class RotationRecorder : public DeviceShell {
 public:
  void AttemptRotationToDeviceOrientation() override { ++attempts; }
  int attempts = 0;
};

TEST_F(ScreenManagerTest, PlayerSettingsSetTheAllowedAndRequestedOrientations) {
  RotationRecorder device;
  SetDeviceShell(&device);
  screen.EnableOrientationsFromPlayerSettings({true, false, true, false});
  SetDeviceShell(nullptr);
  EXPECT_EQ(4, device.attempts);
  EXPECT_EQ(1 | 8, screen.GetEnabledOrientations());
  EXPECT_TRUE(screen.IsOrientationEnabled(kLandscapeRight));
  EXPECT_FALSE(screen.IsOrientationEnabled(kLandscapeLeft));
  const std::pair<int, int> settings[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}};
  for (const auto& [setting, orientation] : settings) {
    screen.SetOrientationFromPlayerSettings(setting);
    EXPECT_EQ(orientation, state.requestedOrientation);
  }
  screen.SetOrientationFromPlayerSettings(9);
  EXPECT_EQ(3, state.requestedOrientation);
}

class WindowRecorder : public RenderingShell {
 public:
  bool SetWindowRect(float, float, float width, float height) override {
    size = {width, height};
    return true;
  }
  ShellSize size;
};

TEST_F(ScreenManagerTest, ANewSurfaceSetsTheScreenSizeAndTheWindow) {
  WindowRecorder rendering;
  SetRenderingShell(&rendering);
  SetScreenSize(800, 600);
  SetRenderingShell(nullptr);
  EXPECT_EQ(800, screen.GetWidth());
  EXPECT_EQ(600, screen.GetHeight());
  EXPECT_EQ(800.0f, rendering.size.width);
}

}  // namespace
