#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "ScriptingApi/Core/Time.h"
#include "ScriptingApi/Math/Mathf.h"

namespace mathftest {

using OrvexEngine::Mathf;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Mathf, ClampMinMaxAndLerp) {
  EXPECT_EQ(10.0f, Mathf::Clamp(5.0f, 10.0f, 0.0f)) << "the min test wins";
  EXPECT_EQ(10.0f, Mathf::Clamp(-5.0f, 10.0f, 0.0f));
  EXPECT_EQ(10, Mathf::Clamp(5, 10, 0));
  EXPECT_EQ(10.0f, Mathf::Lerp(0.0f, 10.0f, 1.5f));
  EXPECT_EQ(0.0f, Mathf::Lerp(0.0f, 10.0f, -1.0f));
  EXPECT_EQ(1.0f, Mathf::Max(kNaN, 1.0f));
  EXPECT_TRUE(std::isnan(Mathf::Max(1.0f, kNaN)));
  EXPECT_TRUE(std::isnan(Mathf::Clamp01(kNaN)));
  EXPECT_TRUE(std::signbit(Mathf::Clamp01(-0.0f)));
  EXPECT_EQ(-3, Mathf::Min(-3, 2));
}

TEST(Mathf, MaxOfArray) {
  EXPECT_EQ(0.0f, Mathf::Max(zemra::Array<float>::New(0).Get()));
  auto values = zemra::Array<float>::New(2);
  (*values)[0] = -3.0f;
  (*values)[1] = -5.0f;
  EXPECT_EQ(-3.0f, Mathf::Max(values.Get()));
}

TEST(Mathf, RoundsHalfToEven) {
  struct Case {
    float in;
    float out;
  };
  const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {2.4999f, 2}, {0.5f, 0}, {-0.6f, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, Mathf::Round(c.in));
    EXPECT_EQ(static_cast<int32_t>(c.out), Mathf::RoundToInt(c.in));
  }
  EXPECT_EQ(0, Mathf::RoundToInt(kNaN)) << "no undefined conversion";
  EXPECT_EQ(INT32_MAX, Mathf::CeilToInt(1e20f));
  EXPECT_EQ(-2, Mathf::FloorToInt(-1.5f));
}

TEST(Mathf, Approximately) {
  struct Case {
    float a, b;
    bool expected;
  };
  const Case cases[] = {{0, 1e-38f, true},      {1, 1.000001f, true},    {1, 1.000002f, false},
                        {100, 100.0001f, true}, {100, 100.0002f, false}, {0, 1e-36f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
    EXPECT_EQ(c.expected, Mathf::Approximately(c.a, c.b));
  }
}

TEST(Mathf, SignRepeatAnglesAndInverseLerp) {
  EXPECT_EQ(1.0f, Mathf::Sign(0.0f));
  EXPECT_EQ(1.0f, Mathf::Sign(-0.0f));
  EXPECT_EQ(-1.0f, Mathf::Sign(kNaN));
  EXPECT_EQ(359.0f, Mathf::Repeat(-1.0f, 360.0f));
  EXPECT_EQ(20.0f, Mathf::DeltaAngle(350.0f, 10.0f));
  EXPECT_EQ(360.0f, Mathf::LerpAngle(350.0f, 10.0f, 0.5f)) << "not wrapped";
  EXPECT_EQ(1.0f, Mathf::PingPong(3.0f, 2.0f));
  EXPECT_EQ(0.0f, Mathf::InverseLerp(5.0f, 5.0f, 7.0f));
  EXPECT_FLOAT_EQ(0.8f, Mathf::InverseLerp(10.0f, 0.0f, 2.0f));
  EXPECT_EQ(1.0f, Mathf::InverseLerp(10.0f, 0.0f, -2.0f));
  EXPECT_EQ(5.0f, Mathf::MoveTowards(4.5f, 5.0f, 1.0f));
  EXPECT_EQ(3.0f, Mathf::MoveTowards(4.0f, 0.0f, 1.0f));
  EXPECT_EQ(0.5f, Mathf::SmoothStep(0.0f, 1.0f, 0.5f));
  EXPECT_EQ(0.0f, Mathf::Log(1.0f, 10.0f));
  EXPECT_FALSE(std::signbit(Mathf::Log(1.0f, 0.5f))) << "negative zero becomes zero";
  EXPECT_EQ(INT32_MIN, Mathf::Abs(INT32_MIN));
}

TEST(Mathf, SmoothDampApproachesWithoutOvershoot) {
  float velocity = 0.0f;
  const float zeroTime = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 0.0f, Mathf::Infinity, 0.02f);
  float velocityAtMinimum = 0.0f;
  EXPECT_EQ(Mathf::SmoothDamp(0.0f, 10.0f, velocityAtMinimum, 0.0001f, Mathf::Infinity, 0.02f), zeroTime)
      << "a smooth time of 0 behaves as 0.0001";
  EXPECT_NEAR(10.0f, zeroTime, 1e-3f);
  EXPECT_LE(zeroTime, 10.0f);

  velocity = 0.0f;
  EXPECT_EQ(0.0f, Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.0f, 0.02f)) << "no speed, no motion";

  velocity = 0.0f;
  float value = 0.0f;
  for (int step = 0; step < 10; ++step) {
    const float next = Mathf::SmoothDamp(value, 10.0f, velocity, 0.5f, Mathf::Infinity, 0.02f);
    EXPECT_GT(next, value);
    EXPECT_LE(next, 10.0f);
    value = next;
  }
  velocity = 0.0f;
  EXPECT_FLOAT_EQ(Mathf::SmoothDamp(350.0f, 370.0f, velocity, 0.3f, Mathf::Infinity, 0.1f), [] {
    float v = 0.0f;
    return Mathf::SmoothDampAngle(350.0f, 10.0f, v, 0.3f, Mathf::Infinity, 0.1f);
  }());
}

TEST(Mathf, SmoothDampStepsByTheEngineDeltaTime) {
  TimeManager* time = GetTimeManagerPtr();
  if (time == nullptr) {
    EXPECT_EQ(0.0f, OrvexEngine::Time::get_deltaTime()) << "no clocks yet: no time has passed";
    float velocity = 0.0f;
    EXPECT_EQ(0.0f, Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f));
    return;
  }
  time->SetTime(0.0);
  time->SetTime(0.02);  // a frame of 0.02 s
  EXPECT_EQ(0.02f, OrvexEngine::Time::get_deltaTime());
  float a = 0.0f, b = 0.0f;
  EXPECT_EQ(Mathf::SmoothDamp(0.0f, 10.0f, a, 1.0f, Mathf::Infinity, 0.02f),
            Mathf::SmoothDamp(0.0f, 10.0f, b, 1.0f));
}

}  // namespace mathftest
