#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// A time manager on the manual platform clock, so every frame lasts exactly what the test says.
class TimeManagerTest : public testing::Test {
 protected:
  TimeManagerTest() {
    UseManualClock(100.0);
    Time().ResetTime();  // from the manual clock's now
  }
  ~TimeManagerTest() override { UseSystemClock(); }

  TimeManager& Time() { return static_cast<TimeManager&>(*m_Time); }
  // A frame of the given length: the clock moves, then the per-frame update.
  void Frame(double seconds) {
    AdvanceManualClock(seconds);
    Time().Update();
  }
  int CountFixedSteps() {
    int steps = 0;
    while (Time().StepFixedTime() == 1)
      ++steps;
    return steps;
  }

 private:
  ObjectHandle m_Time = ProduceManagerInSlot(ClassID::TimeManager, ManagerContext::kTimeManager);
};

TEST_F(TimeManagerTest, FirstFrameHoldsSecondTakesTheNominalStepThenTheClockLeads) {
  Frame(0.5);
  EXPECT_EQ(Time().GetCurTime(), 0.0);
  EXPECT_FLOAT_EQ(Time().GetDeltaTime(), 0.02f);  // the world is playing
  Frame(0.5);
  EXPECT_DOUBLE_EQ(Time().GetCurTime(), double(0.02f));
  EXPECT_EQ(Time().GetFrameCount(), 2);
  Frame(0.05);
  EXPECT_NEAR(Time().GetCurTime(), 0.07, 1e-9);
  EXPECT_NEAR(Time().GetDeltaTime(), 0.05f, 1e-6f);
  EXPECT_NEAR(Time().GetInvDeltaTime(), 20.0f, 1e-3f);
  EXPECT_EQ(Time().GetRenderFrameCount(), 3);
}

TEST_F(TimeManagerTest, LongFrameAdvancesByTheMaximumStepOnly) {
  Frame(0.0);
  Frame(0.0);
  const double before = Time().GetCurTime();
  Frame(2.0);
  EXPECT_EQ(Time().GetCurTime() - before, double(0.33333334f));
  // The next frame measures from the end of that advance, not from the lost time.
  const double afterLongFrame = Time().GetCurTime();
  Frame(0.1);
  EXPECT_NEAR(Time().GetCurTime() - afterLongFrame, 0.1, 1e-9);
}

TEST_F(TimeManagerTest, ShortFramesStillAdvanceByTheMinimumStep) {
  Time().SetTimeScale(2.0f);
  Frame(0.0);
  Frame(0.0);
  const double before = Time().GetCurTime();
  Frame(1e-6);
  EXPECT_DOUBLE_EQ(Time().GetCurTime() - before, double(2.0f * 1e-5f));
}

TEST_F(TimeManagerTest, FixedStepsCatchUpInWholeStepsAndNeverOvertake) {
  Frame(0.0);
  EXPECT_EQ(CountFixedSteps(), 1);  // the first fixed step after a reset runs at fixed time 0
  EXPECT_EQ(Time().GetFixedTime().currentTime, 0.0);
  Frame(0.0);  // nominal step to 0.02
  EXPECT_EQ(CountFixedSteps(), 1);
  Frame(0.05);
  EXPECT_EQ(Time().StepFixedTime(), 1);
  EXPECT_TRUE(Time().IsInFixedStep());
  EXPECT_FLOAT_EQ(Time().GetDeltaTime(), 0.02f);  // during a fixed step the fixed clock is active
  EXPECT_EQ(Time().StepFixedTime(), 1);
  EXPECT_EQ(Time().StepFixedTime(), 0);
  EXPECT_FALSE(Time().IsInFixedStep());
  EXPECT_NEAR(Time().GetCurTime() - Time().GetFixedTime().currentTime, 0.01, 1e-6);
}

TEST_F(TimeManagerTest, ScaleZeroFreezesBothClocks) {
  Frame(0.0);
  CountFixedSteps();
  Time().SetTimeScale(0.0f);
  Frame(0.0);
  Frame(0.3);
  EXPECT_EQ(Time().GetCurTime(), 0.0);
  EXPECT_EQ(Time().GetDeltaTime(), 0.0f);
  EXPECT_EQ(Time().GetInvDeltaTime(), 1.0f);
  EXPECT_EQ(Time().StepFixedTime(), 0);
}

TEST_F(TimeManagerTest, TimeScaleRange) {
  struct Case {
    float scale;
    bool accepted;
  };
  const Case cases[] = {{100.0f, true},
                        {0.0f, true},
                        {100.0001f, false},
                        {-0.5f, false},
                        {std::numeric_limits<float>::quiet_NaN(), false}};
  for (const Case& test : cases) {
    Time().SetTimeScale(3.0f);
    LogCapture log;
    Time().SetTimeScale(test.scale);
    EXPECT_EQ(Time().GetTimeScale(), test.accepted ? test.scale : 3.0f) << test.scale;
    EXPECT_EQ(log.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."), !test.accepted)
        << test.scale;
  }
}

TEST_F(TimeManagerTest, TimeSinceLevelLoadRestartsAtTheLevelLoad) {
  Frame(0.0);
  Frame(0.0);
  Frame(0.5);
  Time().OnLevelLoaded();
  Frame(0.2);  // holds
  EXPECT_EQ(Time().GetTimeSinceLevelLoad(), 0.0);
  Frame(0.2);  // nominal step
  EXPECT_NEAR(Time().GetTimeSinceLevelLoad(), 0.02, 1e-7);
  Frame(0.1);
  EXPECT_NEAR(Time().GetTimeSinceLevelLoad(), 0.12, 1e-7);
}

TEST_F(TimeManagerTest, SmoothedDeltaStartsAtTheDeltaThenAveragesWithFactorFifth) {
  Frame(0.0);
  Frame(0.0);
  Frame(0.1);
  EXPECT_NEAR(Time().GetSmoothDeltaTime(), 0.1f, 1e-6f);
  Frame(0.2);
  // weight 0.2 -> 0.36: share 0.2 / 0.36 of the new delta
  const float share = 0.2f / 0.36f;
  EXPECT_NEAR(Time().GetSmoothDeltaTime(), 0.2f * share + (1 - share) * 0.1f, 1e-6f);
}

TEST_F(TimeManagerTest, RealTimeCountsFromTheReset) {
  Frame(1.0);
  Frame(1.0);
  Frame(0.25);
  EXPECT_NEAR(Time().GetRealtime(), 2.25, 1e-9);
  EXPECT_NEAR(Time().GetRealDeltaTime(), 2.25, 1e-9);  // real time is sampled on normal frames only
  Frame(0.5);
  EXPECT_NEAR(Time().GetRealDeltaTime(), 0.5, 1e-9);
  EXPECT_NEAR(Time().GetRealtimeSinceStartup(), 2.75, 1e-9);
}

TEST_F(TimeManagerTest, StoredStepsAreRepairedWhenRead) {
  struct Case {
    float fixed;
    float maximum;
    float expectedFixed;
    float expectedMaximum;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 0.0001f, 1.0f}, {50.0f, 60.0f, 10.0f, 60.0f}, {0.02f, 0.005f, 0.02f, 0.02f}};
  for (const Case& test : cases) {
    ObjectHandle stored = ProduceForTest(ClassID::TimeManager);
    auto& source = static_cast<TimeManager&>(*stored);
    DynamicArray<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToVector(source, bytes);
    // The three floats follow the manager's own (empty) fields: fixed step, maximum step, scale.
    ASSERT_EQ(bytes.size(), 12u);
    memcpy(bytes.data(), &test.fixed, 4);
    memcpy(bytes.data() + 4, &test.maximum, 4);
    ReadObjectFromVector(Time(), bytes);
    Time().CheckConsistency();
    Time().AwakeFromLoad(kAwakeFromFile);
    EXPECT_FLOAT_EQ(Time().GetFixedDeltaTime(), test.expectedFixed);
    EXPECT_FLOAT_EQ(Time().GetMaximumDeltaTime(), test.expectedMaximum);
    EXPECT_FLOAT_EQ(Time().GetFixedTime().invDeltaTime, 1.0f / test.expectedFixed);
  }
}

}  // namespace
