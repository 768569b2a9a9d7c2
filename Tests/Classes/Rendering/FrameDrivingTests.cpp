#include <gtest/gtest.h>

#include <vector>

#include "Classes/Rendering/DisplaySurface.h"
#include "Classes/Rendering/FrameDriving.h"

namespace {

std::vector<int> g_Tried;

bool Fails(int32_t argument) {
  g_Tried.push_back(argument);
  return false;
}

bool Succeeds(int32_t argument) {
  g_Tried.push_back(argument);
  return true;
}

TEST(RenderingApiChoice, TakesTheFirstEnabledCandidateWhoseInitialiserSucceeds) {
  struct Case {
    const char* name;
    std::vector<RenderingApiCandidate> candidates;
    int32_t chosen;
    std::vector<int> tried;
  };
  const std::vector<Case> cases = {
      {"failed OpenGL ES 3 gives OpenGL ES 2",
       {{apiMetal, false, &Succeeds, 0}, {apiOpenGLES3, true, &Fails, 3}, {apiOpenGLES2, true, &Succeeds, 2}},
       apiOpenGLES2,
       {3, 2}},
      {"Metal without its kit",
       {{apiMetal, true, &TryInitMetal, 0},
        {apiOpenGLES3, true, &Succeeds, 3},
        {apiOpenGLES2, true, &Succeeds, 2}},
       apiOpenGLES3,
       {3}},
      {"nothing initialises",
       {{apiOpenGLES3, true, &Fails, 3}, {apiOpenGLES2, true, &Fails, 2}},
       apiNone,
       {3, 2}},
  };
  for (const Case& test : cases) {
    g_Tried.clear();
    EXPECT_EQ(ChooseRenderingApi(test.candidates.data(), static_cast<int>(test.candidates.size())),
              test.chosen)
        << test.name;
    EXPECT_EQ(g_Tried, test.tried) << test.name;
  }
}

TEST(DisplayLink, IntervalsFromTheTargetRate) {
  const std::pair<int, int> atCreation[] = {{60, 1}, {30, 2}, {20, 3}, {45, 1}};
  for (const auto& [rate, interval] : atCreation)
    EXPECT_EQ(DisplayLinkIntervalAtCreation(rate), interval) << rate;
  const std::pair<int, int> onChange[] = {{0, 1}, {-5, 1}, {100, 1}, {25, 2}, {30, 2}, {60, 1}};
  for (const auto& [rate, interval] : onChange)
    EXPECT_EQ(DisplayLinkIntervalForRate(rate), interval) << rate;
}

TEST(DisplayLink, ATickDuringAFrameIsDropped) {
  DisplayLinkGate gate;
  EXPECT_TRUE(gate.TryBeginFrame());
  EXPECT_FALSE(gate.TryBeginFrame());
  gate.EndFrame();
  EXPECT_TRUE(gate.TryBeginFrame());
}

}  // namespace
