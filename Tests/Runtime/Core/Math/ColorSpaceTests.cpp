#include <gtest/gtest.h>

#include "Runtime/Core/Math/ColorSpace.h"

namespace {

int LinearSetting() {
  return 1;
}
int GammaSetting() {
  return 0;
}

TEST(ColorSpace, FollowsTheRegisteredSettingAndIsUnknownWithout) {
  EXPECT_EQ(-1, GetActiveColorSpace());
  SetColorSpaceSettingSource(&LinearSetting);
  EXPECT_EQ(1, GetActiveColorSpace());
  SetColorSpaceSettingSource(&GammaSetting);
  EXPECT_EQ(0, GetActiveColorSpace());
  SetColorSpaceSettingSource(nullptr);
  EXPECT_EQ(-1, GetActiveColorSpace());
}

}  // namespace
