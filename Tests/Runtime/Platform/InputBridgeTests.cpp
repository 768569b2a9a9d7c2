#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/Platform/InputBridge.h"
#include "Runtime/Platform/MouseEmulation.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/ShellServices.h"
#include "Tests/Support/LogCapture.h"

namespace {

// A 320 x 480 point view over a 640 x 960 pixel screen: one point is two pixels, y flipped.
class GameView : public GameViewShell {
 public:
  ShellSize Bounds() const override { return {320.0f, 480.0f}; }
};

class InputBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    GetScreenState() = ScreenState();
    InitScreenManager();
    SetSurfaceSizeAndOrientation(640, 960, 1);
    SetGameViewShell(&gameView);
    SetInputManagerInterface(&input);
    ResetInputForGraphics();
    ResetMouseEmulation();
  }
  void TearDown() override {
    SetGameViewShell(nullptr);
    SetInputManagerInterface(nullptr);
    ReleaseScreenManager();
    ResetTouches();
  }

  // One touch callback with one changed touch; all the event's touches are the given ones plus this one.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the platform touch's fields in order
  void Event(uintptr_t finger, int phase, float x, float y, float fromX, float fromY, double time,
             std::vector<uintptr_t> others = {}, const void* view = nullptr) {
    PlatformTouch touch;
    touch.identity = finger;
    touch.view = view != nullptr ? view : &gameView;
    touch.phase = phase;
    touch.location = touch.locationInGameView = {x, y};
    touch.previousLocation = touch.previousLocationInGameView = {fromX, fromY};
    touch.viewWidth = 320.0f;
    touch.viewHeight = 480.0f;
    touch.timestamp = time;
    touch.tapCount = 1;
    others.push_back(finger);
    ProcessTouchEvents({&touch, 1}, others);
  }
  void Frame() {
    input.NextFrame();
    input.Events().clear();
    UpdateTouchesForFrame();
  }
  Touch At(int index) {
    Touch touch;
    EXPECT_TRUE(GetTouchAt(index, &touch));
    return touch;
  }

  GameView gameView;
  InputManagerStandIn input;
};

TEST_F(InputBridgeTest, BeganAndEndedInOneFrameAreSeenInTwoFrames) {
  Event(1, kTouchBegan, 10, 470, 10, 470, 1.0);
  Event(1, kTouchEnded, 10, 470, 10, 470, 1.01);
  Frame();
  ASSERT_EQ(1u, GetTouchCount());
  EXPECT_EQ(kTouchBegan, At(0).phase);
  EXPECT_FLOAT_EQ(20.0f, At(0).position.x);
  EXPECT_NEAR(20.0f, At(0).position.y, 1e-3f);
  EXPECT_EQ(0.0f, At(0).deltaPosition.x);
  Frame();
  ASSERT_EQ(1u, GetTouchCount());
  EXPECT_EQ(kTouchEnded, At(0).phase);
  Frame();
  EXPECT_EQ(0u, GetTouchCount());
  Touch none;
  EXPECT_FALSE(GetTouchAt(0, &none));
}

TEST_F(InputBridgeTest, PhasesWithinOneFrame) {
  Event(1, kTouchBegan, 10, 10, 10, 10, 1.0);
  Event(1, kTouchMoved, 20, 10, 10, 10, 1.1);
  Frame();
  EXPECT_EQ(kTouchBegan, At(0).phase);  // a move after a beginning keeps it began
  Event(1, kTouchStationary, 20, 10, 20, 10, 1.2);
  Event(1, kTouchMoved, 30, 10, 20, 10, 1.3);
  Frame();
  EXPECT_EQ(kTouchMoved, At(0).phase);  // a stationary touch that moves later in the frame
  EXPECT_EQ(20.0f, At(0).deltaPosition.x);
  EXPECT_NEAR(0.2f, At(0).deltaTime, 1e-6f);
  Frame();
  EXPECT_EQ(kTouchStationary, At(0).phase);  // no events: stationary, no movement, delta time kept
  EXPECT_EQ(0.0f, At(0).deltaPosition.x);
  EXPECT_NEAR(0.2f, At(0).deltaTime, 1e-6f);
  EXPECT_EQ(1u, GetActiveTouchCount());
}

TEST_F(InputBridgeTest, ATouchThePlatformForgotIsCancelledOnce) {
  Event(1, kTouchBegan, 10, 10, 10, 10, 1.0);
  Event(2, kTouchBegan, 50, 10, 50, 10, 1.0, {1});
  Frame();
  LogCapture log;
  Event(2, kTouchMoved, 60, 10, 50, 10, 1.1);  // the event no longer lists finger 1
  Event(2, kTouchMoved, 70, 10, 60, 10, 1.2);
  EXPECT_EQ(1, std::count_if(log.Lines().begin(), log.Lines().end(), [](const LogCapture::Line& line) {
              return line.text.find("Stale touch detected!") != std::string::npos;
            }));
  Frame();
  // The cancelled slot is not stamped for the frame, so the queries show only the live touch.
  ASSERT_EQ(1u, GetTouchCount());
  EXPECT_EQ(1, At(0).fingerId);
  EXPECT_EQ(kTouchMoved, At(0).phase);
}

TEST_F(InputBridgeTest, The129thTouchIsIgnored) {
  std::vector<uintptr_t> down;
  for (uintptr_t finger = 1; finger <= 129; ++finger) {
    Event(finger, kTouchBegan, 1, 1, 1, 1, 1.0, down);
    down.push_back(finger);
  }
  Frame();
  EXPECT_EQ(128u, GetTouchCount());
  EXPECT_EQ(127, At(127).fingerId);
}

TEST_F(InputBridgeTest, ViewModesIgnoreOrMeasureInTheGameView) {
  const int banner = 0;
  PlatformSetTouchViewMode(&banner, 0);
  Event(1, kTouchBegan, 10, 10, 10, 10, 1.0, {}, &banner);
  Frame();
  EXPECT_EQ(0u, GetTouchCount());
  PlatformSetTouchViewMode(&banner, 1);
  PlatformTouch touch;
  touch.identity = 2;
  touch.view = &banner;
  touch.location = touch.previousLocation = {1, 1};  // in the banner's own, tiny view
  touch.viewWidth = touch.viewHeight = 2;
  touch.locationInGameView = touch.previousLocationInGameView = {160, 240};
  const uintptr_t all[] = {2};
  ProcessTouchEvents({&touch, 1}, all);
  Frame();
  ASSERT_EQ(1u, GetTouchCount());
  EXPECT_EQ(320.0f, At(0).position.x);
  EXPECT_EQ(480.0f, At(0).position.y);
  EXPECT_EQ(160.0f, At(0).rawPosition.x);
  PlatformForgetTouchView(&banner);
}

TEST_F(InputBridgeTest, AccelerationEventsPerFrame) {
  for (int i = 0; i < 121; ++i)
    PlatformAddAccelerationEvent(0, 0, -1, 10.0 + i * 0.01);
  const std::vector<AccelerationEvent> events = GetAccelerationEvents();
  ASSERT_EQ(120u, events.size());
  EXPECT_EQ(0.0f, events[0].deltaTime);
  EXPECT_NEAR(0.01f, events[1].deltaTime, 1e-5f);
  Frame();
  PlatformAddAccelerationEvent(1, 0, 0, 20.0);
  EXPECT_EQ(1u, GetAccelerationEvents().size());  // a new frame starts a new queue
}

class TwoControllers : public ControllerShell {
 public:
  int ControllerCount() const override { return 2; }
  void ControllerName(int index, char* buffer, size_t size) const override {
    snprintf(buffer, size, "%s", index == 0 ? "Pad" : "unknown");
  }
  void PollControllers() override {
    PlatformSetJoystickAxis(1, 0, 0.5f);
    PlatformSetKeyState(PlatformKeyCodeForName("joystick 1 button 0"), true);
  }
};

TEST_F(InputBridgeTest, ControllersAreNamedAndPolledEveryFrame) {
  TwoControllers controllers;
  SetControllerShell(&controllers);
  std::vector<std::string> names = {"stale"};
  GetJoystickNames(names);
  EXPECT_EQ((std::vector<std::string>{"Pad", "unknown"}), names);
  Frame();
  SetControllerShell(nullptr);
  EXPECT_EQ(0.5f, input.GetJoystickPosition(1, 0));
  EXPECT_TRUE(input.GetKey(350));
  EXPECT_EQ(330, PlatformKeyCodeForName("joystick button 0"));
  EXPECT_EQ(0, PlatformKeyCodeForName("joystick 1 button 20"));
  EXPECT_EQ(0, PlatformKeyCodeForName("space bar"));
}

// Mouse emulation: the events of the last frame as "type:button@x,y".
class MouseEmulationTest : public InputBridgeTest {
 protected:
  std::vector<std::string> Events() {
    std::vector<std::string> texts;
    for (const InputEvent& event : input.Events()) {
      texts.push_back(std::to_string(event.type) + ":" + std::to_string(event.button) + "@" +
                      (event.mousePosition.x == std::numeric_limits<float>::max()
                           ? std::string("far")
                           : std::to_string(static_cast<int>(event.mousePosition.x)) + "," +
                                 std::to_string(static_cast<int>(event.mousePosition.y))));
    }
    return texts;
  }
};

TEST_F(MouseEmulationTest, OneFingerPressesMovesDragsAndLifts) {
  Event(1, kTouchBegan, 50, 430, 50, 430, 1.0);  // screen (100, 100)
  Frame();
  EXPECT_TRUE(input.GetKeyDown(323));
  EXPECT_EQ((std::vector<std::string>{"2:0@100,860", "0:0@100,860"}), Events());
  Event(1, kTouchMoved, 60, 430, 50, 430, 1.1);
  Frame();
  EXPECT_EQ((std::vector<std::string>{"3:0@120,860"}), Events());
  Frame();  // no movement: no event
  EXPECT_TRUE(Events().empty());
  Event(1, kTouchEnded, 60, 430, 60, 430, 1.2);
  Frame();
  EXPECT_TRUE(input.GetKeyUp(323));
  EXPECT_EQ((std::vector<std::string>{"1:0@120,860", "1:0@far"}), Events());
  Frame();
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(120.0f, input.GetMousePosition().x);  // no touches: the mouse stays where it was
}

TEST_F(MouseEmulationTest, TwoFingersHoldTwoButtonsAndDragWithTheSecond) {
  Event(1, kTouchBegan, 50, 430, 50, 430, 1.0);
  Event(2, kTouchBegan, 150, 380, 150, 380, 1.0, {1});  // screen (300, 200)
  Frame();
  EXPECT_TRUE(input.GetKey(323));
  EXPECT_TRUE(input.GetKey(324));
  EXPECT_EQ(200.0f, input.GetMousePosition().x);  // the average of both fingers
  EXPECT_EQ(150.0f, input.GetMousePosition().y);
  EXPECT_EQ((std::vector<std::string>{"2:0@200,810", "0:0@200,810", "0:1@200,810"}), Events());
  Event(2, kTouchMoved, 160, 380, 150, 380, 1.1, {1});
  Frame();
  EXPECT_EQ((std::vector<std::string>{"3:1@210,810"}), Events());
}

TEST_F(MouseEmulationTest, AThirdFingerHoldsButtonTwoWithoutEvents) {
  Event(1, kTouchBegan, 10, 10, 10, 10, 1.0);
  Event(2, kTouchBegan, 10, 10, 10, 10, 1.0, {1});
  Event(3, kTouchBegan, 10, 10, 10, 10, 1.0, {1, 2});
  Frame();
  EXPECT_TRUE(input.GetKey(325));
  for (const InputEvent& event : input.Events())
    EXPECT_NE(2, event.button);
}

TEST_F(MouseEmulationTest, WithoutSimulationNoButtonKeyChanges) {
  input.SetSimulateMouseWithTouches(false);
  Event(1, kTouchBegan, 50, 430, 50, 430, 1.0);
  Frame();
  EXPECT_FALSE(input.GetKey(323));
  EXPECT_EQ((std::vector<std::string>{"2:0@100,860", "0:0@100,860"}), Events());
}

}  // namespace
