#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Input/InputEventQueue.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The input and time managers in their slots, on the manual clock, with frames shaped like the player
// loop's: raw input, time, axes, then the end of the frame.
class InputManagerTest : public testing::Test {
 protected:
  InputManagerTest() {
    UseManualClock(0.0);
    SetManagerPtrInContext(ManagerContext::kTimeManager, static_cast<GameManager*>(m_Time.get()));
    SetManagerPtrInContext(ManagerContext::kInputManager, static_cast<GameManager*>(m_Input.get()));
    Time().ResetTime();
    // The first two frames after a reset hold the time and take the nominal step; start from normal ones.
    Frame();
    Frame();
  }
  ~InputManagerTest() override { UseSystemClock(); }

  TimeManager& Time() { return static_cast<TimeManager&>(*m_Time); }
  InputManager& Input() { return static_cast<InputManager&>(*m_Input); }

  // Raw input arrives between frames: after the previous frame's end, before the next frame's axes.
  void Frame(double seconds = kFrame) {
    CloseFrame();
    AdvanceManualClock(seconds);
    Time().Update();
    Input().ProcessInput();
    m_FrameOpen = true;
  }
  void CloseFrame() {
    if (m_FrameOpen) Input().EndFrame();
    m_FrameOpen = false;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i)
      Frame();
  }
  void Press(const char* key) {
    CloseFrame();
    Input().SetKeyState(StringToKey(key), true);
  }
  void Release(const char* key) {
    CloseFrame();
    Input().SetKeyState(StringToKey(key), false);
  }

 private:
  bool m_FrameOpen = false;
  ObjectHandle m_Time = ProduceForTest(ClassID::TimeManager);
  ObjectHandle m_Input = ProduceForTest(ClassID::InputManager);
};

TEST_F(InputManagerTest, KeyAxisRisesClampsAndFallsAtItsSpeeds) {
  Press("right");
  Frames(12);  // 0.2 s
  EXPECT_NEAR(Input().GetAxis("Horizontal"), 0.6f, 1e-4f);
  EXPECT_EQ(Input().GetAxisRaw("Horizontal"), 1.0f);
  Frames(9);  // past 1/3 s
  EXPECT_EQ(Input().GetAxis("Horizontal"), 1.0f);
  Release("right");
  Frames(6);  // gravity 3 per second
  EXPECT_NEAR(Input().GetAxis("Horizontal"), 0.7f, 1e-4f);
  Frames(20);
  EXPECT_EQ(Input().GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, OppositeKeySnapsThroughZeroAndBothKeysHold) {
  Press("d");
  Frames(10);  // 0.5
  Release("d");
  Press("left");
  Frame();
  EXPECT_EQ(Input().GetAxis("Horizontal"), 0.0f);  // snapped
  Frame();
  EXPECT_NEAR(Input().GetAxis("Horizontal"), -0.05f, 1e-4f);
  Press("right");
  const float held = Input().GetAxis("Horizontal");
  Frames(3);
  EXPECT_EQ(Input().GetAxis("Horizontal"), held);
  EXPECT_EQ(Input().GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, ButtonsByEitherKeyAndPressedOnlyInTheirFrame) {
  Press("left ctrl");
  Frame();
  EXPECT_TRUE(Input().GetButton("Fire1"));
  EXPECT_TRUE(Input().GetButtonDown("Fire1"));
  Frame();
  EXPECT_TRUE(Input().GetButton("Fire1"));
  EXPECT_FALSE(Input().GetButtonDown("Fire1"));
  Release("left ctrl");
  Press("mouse 0");
  Frame();
  EXPECT_TRUE(Input().GetButton("Fire1"));
  EXPECT_FALSE(Input().GetButton("fire1"));  // names are case-sensitive
  EXPECT_FALSE(Input().GetButton("NoSuchAxis"));
}

TEST_F(InputManagerTest, PressAndReleaseWithinOneFrameCountOnce) {
  Press("space");
  Press("space");  // a repeated press marks no second edge
  Release("space");
  EXPECT_TRUE(Input().GetKey(32));
  EXPECT_TRUE(Input().GetKeyDown(32));
  EXPECT_TRUE(Input().GetKeyUp(32));
  Release("space");  // a key that is not held marks no release
  Input().EndFrame();
  EXPECT_FALSE(Input().GetKey(32));
  EXPECT_FALSE(Input().GetKeyUp(32));
}

TEST_F(InputManagerTest, JoystickAxesDeadZoneClampInversionAndMerge) {
  struct Case {
    float stick;
    float horizontal;
  };
  for (const Case& test : {Case{0.1f, 0.0f}, Case{0.595f, 0.5f}, Case{-0.595f, -0.5f}, Case{1.4f, 1.0f}}) {
    Input().SetJoystickAxis(1, 0, test.stick);
    Frame();
    EXPECT_NEAR(Input().GetAxis("Horizontal"), test.horizontal, 1e-5f) << test.stick;
  }
  // The keyboard axis answers when it is the larger of the two "Horizontal" axes.
  Input().SetJoystickAxis(1, 0, 0.1f);
  Press("right");
  Frames(4);
  EXPECT_NEAR(Input().GetAxis("Horizontal"), 0.2f, 1e-4f);

  Input().SetJoystickAxis(1, 1, 1.0f);
  Frame();
  EXPECT_EQ(Input().GetAxis("Vertical"), -1.0f);  // the joystick's vertical axis is inverted

  Input().SetJoystickAxis(1, 1, 0.0f);
  Input().SetJoystickAxis(3, 2, -0.8f);
  Input().SetJoystickAxis(5, 2, 0.5f);
  Input().SetJoystickAxis(12, 2, 1.0f);  // no such joystick: ignored
  Frame();
  EXPECT_EQ(Input().GetJoystickAxis(0, 2), -0.8f);
  EXPECT_EQ(Input().GetJoystickAxis(12, 2), 0.0f);
}

TEST_F(InputManagerTest, MouseAxesFollowTheDeltaAndForgetItAtFrameEnd) {
  Input().SetMouseDelta({10.0f, -4.0f});
  Input().SetMouseScrollDelta({0.0f, 2.0f});
  Input().ProcessInput();
  EXPECT_FLOAT_EQ(Input().GetAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(Input().GetAxis("Mouse Y"), -0.4f);
  EXPECT_FLOAT_EQ(Input().GetAxis("Mouse ScrollWheel"), 0.2f);
  EXPECT_FLOAT_EQ(Input().GetAxisRaw("Mouse X"),
                  1.0f);  // mouse and joystick axes have no raw value of their own
  Frame();
  EXPECT_EQ(Input().GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputManagerTest, EventsGoToTheGuiQueue) {
  GetInputEventQueue().Clear();
  InputEvent event;
  event.type = InputEvent::kMouseDown;
  InputManagerInterface& platformView = Input();
  platformView.PushInputEvent(event);
  EXPECT_EQ(GetInputEventQueue().Size(), 1);
  GetInputEventQueue().Clear();
}

TEST_F(InputManagerTest, StoredAxesRoundTripAndUnknownKeyNamesReadAsNoKey) {
  DynamicArray<uint8_t> first(kMemTempAlloc);
  WriteObjectToVector(Input(), first);
  ObjectHandle copyHandle = ProduceForTest(ClassID::InputManager);
  auto& copy = static_cast<InputManager&>(*copyHandle);
  copy.GetAxes().clear();
  ReadObjectFromVector(copy, first);
  DynamicArray<uint8_t> second(kMemTempAlloc);
  WriteObjectToVector(copy, second);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(memcmp(first.data(), second.data(), first.size()), 0);
  EXPECT_EQ(copy.GetAxes().size(), 18u);

  // The first axis's positive key name ("right", after m_Name "Horizontal" and two empty names, and the
  // negative key "left") becomes an unknown name of the same length.
  const char* right = "right";
  uint8_t* found = std::search(first.begin(), first.end(), right, right + 5);
  ASSERT_NE(found, first.end());
  memcpy(found, "rigXt", 5);
  ReadObjectFromVector(copy, first);
  copy.SetKeyState(StringToKey("right"), true);
  SetManagerPtrInContext(ManagerContext::kInputManager, static_cast<GameManager*>(&copy));
  copy.ProcessInput();
  EXPECT_EQ(copy.GetAxis("Horizontal"), 0.0f);  // the renamed key fires nothing
  EXPECT_FALSE(copy.GetButton("Horizontal"));
  SetManagerPtrInContext(ManagerContext::kInputManager, static_cast<GameManager*>(&Input()));
}

TEST_F(InputManagerTest, ResetRestoresTheDefaultAxesAndConsistencyClearsState) {
  Input().GetAxes().resize(2);
  Input().Reset();
  EXPECT_EQ(Input().GetAxes().size(), 18u);
  Press("right");
  Frames(3);
  Input().CheckConsistency();
  EXPECT_FALSE(Input().GetKey(StringToKey("right")));
  EXPECT_EQ(Input().GetAxis("Horizontal"), 0.0f);
}

}  // namespace
