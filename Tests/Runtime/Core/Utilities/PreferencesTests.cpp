#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/Preferences.h"

namespace {

TEST(Preferences, BooleansAreStoredAsYesAndNo) {
  SetPreferenceBool("test.flag", true);
  EXPECT_EQ("yes", GetPreferenceString("test.flag"));
  EXPECT_TRUE(GetPreferenceBool("test.flag", false));
  SetPreferenceBool("test.flag", false);
  EXPECT_EQ("no", GetPreferenceString("test.flag"));
  EXPECT_FALSE(GetPreferenceBool("test.flag", true));
}

TEST(Preferences, AnythingElseGivesTheDefault) {
  for (const char* stored : {"Yes", "NO", "1", "true", ""}) {
    SCOPED_TRACE(stored);
    SetPreferenceString("test.other", stored);
    EXPECT_TRUE(GetPreferenceBool("test.other", true));
    EXPECT_FALSE(GetPreferenceBool("test.other", false));
  }
  EXPECT_EQ("", GetPreferenceString("test.never-set"));
  EXPECT_TRUE(GetPreferenceBool("test.never-set", true));
}

TEST(Preferences, CopyBufferStartsEmptyAndKeepsTheLastText) {
  EXPECT_EQ("", GetSystemCopyBuffer());
  SetSystemCopyBuffer("copied");
  SetSystemCopyBuffer("copied again");
  EXPECT_EQ("copied again", GetSystemCopyBuffer());
  SetSystemCopyBuffer("");
}

}  // namespace
