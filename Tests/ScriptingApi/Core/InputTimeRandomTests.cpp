#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Runtime/Bindings/RandomBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Platform/InputBridge.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/ShellServices.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/Input.h"
#include "ScriptingApi/Core/Random.h"
#include "ScriptingApi/Core/Time.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace inputtimerandomtest {

using OrvexEngine::Input;
using OrvexEngine::KeyCode;
using OrvexEngine::Random;

// The message of the OrvexException the call raises; empty when it raises none.
std::string RaisedMessage(const std::function<void()>& call) {
  try {
    call();
  } catch (const zemra::OrvexException& e) {
    return e.GetMessageUtf8();
  }
  return {};
}

TEST(Random, TheSequenceFromASeedIsTheXorshiftOfItsExpandedState) {
  RandomBindings::Seed(42);
  EXPECT_EQ(4076870683u, RandomBindings::NextRaw());
  EXPECT_EQ(2922739962u, RandomBindings::NextRaw());
  EXPECT_EQ(1700172395u, RandomBindings::NextRaw());
  EXPECT_EQ(2620808347u, RandomBindings::NextRaw());

  RandomBindings::Seed(42);
  EXPECT_EQ(95, Random::Range(48, 110));  // 48 + 4076870683 mod 62
  EXPECT_EQ(56, Random::Range(48, 110));
  RandomBindings::Seed(42);
  EXPECT_FLOAT_EQ(7195.0f / 8388607.0f, Random::get_value()) << "the low 23 bits of the first step";
}

TEST(Random, IntegerRangesNeverReachTheirUpperEnd) {
  RandomBindings::Seed(7);
  int low = 1000, high = -1000;
  for (int i = 0; i < 5000; ++i) {
    const int32_t value = Random::Range(48, 110);
    low = std::min(low, value);
    high = std::max(high, value);
  }
  EXPECT_EQ(48, low);
  EXPECT_EQ(109, high);

  for (int i = 0; i < 200; ++i) {
    const int32_t down = Random::Range(10, 0);
    ASSERT_GE(down, 1);
    ASSERT_LE(down, 10);
  }
  RandomBindings::Seed(7);
  EXPECT_EQ(5, Random::Range(5, 5));
  RandomBindings::Seed(7);
  const uint32_t first = RandomBindings::NextRaw();
  RandomBindings::Seed(7);
  Random::Range(5, 5);
  EXPECT_EQ(first, RandomBindings::NextRaw()) << "an empty range draws nothing";

  const int32_t widest = Random::Range(INT32_MIN, INT32_MAX);
  EXPECT_LT(widest, INT32_MAX);
}

TEST(Random, FloatRangesAndShapesStayInBounds) {
  RandomBindings::Seed(99);
  EXPECT_EQ(3.5f, Random::Range(3.5f, 3.5f));
  for (int i = 0; i < 500; ++i) {
    const float value = Random::Range(0.0f, 1.0f);
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
    const OrvexEngine::Vector3 on = Random::get_onUnitSphere();
    ASSERT_NEAR(1.0f, std::sqrt(on.x * on.x + on.y * on.y + on.z * on.z), 1e-5f);
    const OrvexEngine::Vector3 inside = Random::get_insideUnitSphere();
    ASSERT_LE(std::sqrt(inside.x * inside.x + inside.y * inside.y + inside.z * inside.z), 1.0f + 1e-5f);
    const OrvexEngine::Vector2 circle = Random::get_insideUnitCircle();
    ASSERT_LE(std::sqrt(circle.x * circle.x + circle.y * circle.y), 1.0f + 1e-5f);
    const OrvexEngine::Quaternion rotation = Random::get_rotation();
    ASSERT_GE(rotation.w, 0.0f);
    ASSERT_NEAR(1.0f,
                std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                          rotation.w * rotation.w),
                1e-5f);
  }
}

TEST(Time, ClocksAndScaleComeFromTheTimeManager) {
  TimeManager& time = GetTimeManager();
  EXPECT_FLOAT_EQ(static_cast<float>(time.GetCurTime()), OrvexEngine::Time::get_time());
  EXPECT_FLOAT_EQ(static_cast<float>(time.GetTimeSinceLevelLoad()),
                  OrvexEngine::Time::get_timeSinceLevelLoad());
  EXPECT_FLOAT_EQ(static_cast<float>(time.GetRealtime()), OrvexEngine::Time::get_unscaledTime());
  EXPECT_FLOAT_EQ(static_cast<float>(time.GetRealDeltaTime()), OrvexEngine::Time::get_unscaledDeltaTime());
  EXPECT_EQ(time.GetFrameCount(), OrvexEngine::Time::get_frameCount());
  EXPECT_GE(OrvexEngine::Time::get_realtimeSinceStartup(), 0.0f);

  OrvexEngine::Time::set_timeScale(0.5f);
  EXPECT_EQ(0.5f, OrvexEngine::Time::get_timeScale());
  {
    LogCapture log;
    OrvexEngine::Time::set_timeScale(101.0f);
  }
  EXPECT_EQ(0.5f, OrvexEngine::Time::get_timeScale()) << "a scale out of range is ignored";
  OrvexEngine::Time::set_timeScale(1.0f);
}

class InputTest : public testing::Test {
 protected:
  ~InputTest() override { Keys().ResetInputAxes(); }
  static InputManager& Keys() { return GetInputManager(); }
};

TEST_F(InputTest, KeyCodesOutsideTheTableAreRefusedAndNoKeyIsNeverHeld) {
  const std::pair<const char*, std::function<bool(int32_t)>> tests[] = {
      {"GetKeyInt", &Input::GetKeyInt},
      {"GetKeyDownInt", &Input::GetKeyDownInt},
      {"GetKeyUpInt", &Input::GetKeyUpInt}};
  for (const auto& entry : tests) {
    SCOPED_TRACE(entry.first);
    const std::function<bool(int32_t)>& test = entry.second;
    EXPECT_FALSE(test(0));
    for (int32_t key : {570, -1, INT32_MIN})
      EXPECT_EQ("Invalid KeyCode enum.", RaisedMessage([&test, key] { test(key); }));
    EXPECT_EQ("", RaisedMessage([&test] { test(569); }));
  }
}

TEST_F(InputTest, KeysAndMouseButtonsFollowTheirEdges) {
  Keys().SetKeyState(static_cast<int>(KeyCode::A), true);
  Keys().SetKeyState(static_cast<int>(KeyCode::Mouse1), true);
  EXPECT_TRUE(Input::GetKey(KeyCode::A)) << "pressed this frame counts as held";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Keys().EndFrame();
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  Keys().SetKeyState(static_cast<int>(KeyCode::A), false);
  Keys().SetKeyState(static_cast<int>(KeyCode::Mouse1), false);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::GetMouseButton(300)) << "a button past the key codes reads as released";
}

TEST_F(InputTest, AxesAndButtonsByName) {
  Keys().SetKeyState(static_cast<int>(KeyCode::Space), true);
  EXPECT_TRUE(Input::GetButton(apitest::Managed("Jump").Get()));
  EXPECT_TRUE(Input::GetButtonDown(apitest::Managed("Jump").Get()));
  EXPECT_FALSE(Input::GetButton(apitest::Managed("jump").Get())) << "names are case-sensitive";
  EXPECT_EQ(0.0f, Input::GetAxis(apitest::Managed("No such axis").Get()));
  EXPECT_EQ(0.0f, Input::GetAxisRaw(nullptr));
  EXPECT_EQ(0, Input::GetJoystickNames()->GetLength());
}

TEST_F(InputTest, MouseAndCompositionState) {
  Keys().SetMousePosition({12.0f, 34.0f});
  Keys().SetMouseScrollDelta({1.5f, -2.0f});
  const OrvexEngine::Vector3 position = Input::get_mousePosition();
  const OrvexEngine::Vector3 scroll = Input::get_mouseScrollDelta();
  EXPECT_EQ(12.0f, position.x);
  EXPECT_EQ(34.0f, position.y);
  EXPECT_EQ(0.0f, position.z);
  EXPECT_EQ(1.5f, scroll.x);
  EXPECT_EQ(-2.0f, scroll.y);
  EXPECT_EQ(0.0f, scroll.z);

  Input::set_compositionCursorPos({5.0f, 6.0f});
  EXPECT_EQ(5.0f, Keys().GetCompositionCursorPosition().x);
  EXPECT_EQ(6.0f, Keys().GetCompositionCursorPosition().y);
  Input::set_imeCompositionMode(OrvexEngine::IMECompositionMode::Off);
  EXPECT_EQ(2, Keys().GetIMECompositionMode());
  Input::set_simulateMouseWithTouches(false);
  EXPECT_FALSE(Keys().SimulateMouseWithTouches());
  Input::set_simulateMouseWithTouches(true);
  EXPECT_EQ("", apitest::Text(Input::get_inputString()));
  EXPECT_EQ("", apitest::Text(Input::get_compositionString()));
  Keys().SetMousePosition({});
  Keys().SetMouseScrollDelta({});
}

// A 320 x 480 point game view over a 640 x 960 pixel screen.
class PortraitView : public GameViewShell {
 public:
  ShellSize Bounds() const override { return {320.0f, 480.0f}; }
};

class TouchTest : public testing::Test {
 protected:
  void SetUp() override {
    GetScreenState() = ScreenState();
    InitScreenManager();
    SetSurfaceSizeAndOrientation(640, 960, 1);
    SetGameViewShell(&view);
    ResetInputForGraphics();
  }
  void TearDown() override {
    SetGameViewShell(nullptr);
    ReleaseScreenManager();
    ResetTouches();
    GetInputManager().ResetInputAxes();
  }
  void Begin(uintptr_t finger, float x, float y) {
    PlatformTouch touch;
    touch.identity = finger;
    touch.view = &view;
    touch.phase = kTouchBegan;
    touch.location = touch.locationInGameView = touch.previousLocation =
        touch.previousLocationInGameView = {x, y};
    touch.viewWidth = 320.0f;
    touch.viewHeight = 480.0f;
    touch.tapCount = 2;
    const uintptr_t all[] = {finger};
    ProcessTouchEvents({&touch, 1}, all);
  }

  PortraitView view;
};

TEST_F(TouchTest, TouchesAreCopiedWholeAndIndexedWithinTheCount) {
  EXPECT_EQ(0, Input::get_touchCount());
  ASSERT_NE(nullptr, Input::get_touches());
  EXPECT_EQ(0, Input::get_touches()->GetLength());
  EXPECT_EQ("Index out of bounds.", RaisedMessage([] { Input::GetTouch(0); }));

  Begin(77, 10.0f, 470.0f);
  UpdateTouchesForFrame();
  ASSERT_EQ(1, Input::get_touchCount());
  const auto touches = Input::get_touches();
  ASSERT_EQ(1, touches->GetLength());
  const OrvexEngine::Touch& touch = (*touches)[0];
  ::Touch expected;
  ASSERT_TRUE(GetTouchAt(0, &expected));
  EXPECT_EQ(expected.fingerId, touch.get_fingerId());
  EXPECT_EQ(expected.position.x, touch.get_position().x);
  EXPECT_EQ(expected.position.y, touch.get_position().y);
  EXPECT_EQ(expected.rawPosition.x, touch.m_RawPosition.x);
  EXPECT_EQ(2, touch.get_tapCount());
  EXPECT_EQ(OrvexEngine::TouchPhase::Began, touch.get_phase());
  EXPECT_EQ(20.0f, touch.get_position().x) << "points become pixels";
  for (int32_t index : {-1, 1})
    EXPECT_EQ("Index out of bounds.", RaisedMessage([index] { Input::GetTouch(index); }));
  EXPECT_TRUE(Input::get_touchAvailable());
  EXPECT_FALSE(Input::get_mouseAvailable());
  EXPECT_FALSE(Input::get_multiTouchEnabled());
}

}  // namespace inputtimerandomtest
