#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/CommandLine.h"

namespace {

using Values = std::vector<std::string>;

// Restores an empty command line so other tests see the state at program start.
class CommandLineTest : public testing::Test {
 protected:
  ~CommandLineTest() override { StoreCommandLine(0, nullptr); }
};

TEST_F(CommandLineTest, SwitchesAreCaseInsensitiveAndIncludeTheProgramName) {
  const char* argv[] = {"-Automated", "-BatchMode", "-logFile", "out.txt"};
  StoreCommandLine(4, argv);
  EXPECT_TRUE(HasCommandLineSwitch("batchmode"));
  EXPECT_TRUE(HasCommandLineSwitch("automated"));
  EXPECT_TRUE(HasCommandLineSwitch("LOGFILE"));
  EXPECT_FALSE(HasCommandLineSwitch("out.txt"));
  EXPECT_FALSE(HasCommandLineSwitch("batch"));
  EXPECT_FALSE(IsInteractiveRun());
}

TEST_F(CommandLineTest, InteractiveUnlessBatchModeOrAutomated) {
  const char* plain[] = {"player", "-popupwindow"};
  StoreCommandLine(2, plain);
  EXPECT_TRUE(IsInteractiveRun());
  const char* automated[] = {"player", "-automated"};
  StoreCommandLine(2, automated);
  EXPECT_FALSE(IsInteractiveRun());
  StoreCommandLine(0, nullptr);
  EXPECT_TRUE(IsInteractiveRun());
  EXPECT_FALSE(HasCommandLineSwitch("automated"));
}

TEST_F(CommandLineTest, ValuesRunUntilTheNextSwitch) {
  const char* argv[] = {"player", "-levels", "a", "b", "-x", "c", "-levels", "d", "-empty"};
  StoreCommandLine(9, argv);
  EXPECT_EQ((Values{"a", "b"}), GetCommandLineValues("levels"));
  EXPECT_EQ("a", GetFirstCommandLineValue("LEVELS"));
  EXPECT_EQ((Values{"c"}), GetCommandLineValues("x"));
  EXPECT_TRUE(GetCommandLineValues("empty").empty());
  EXPECT_TRUE(GetCommandLineValues("missing").empty());
  EXPECT_EQ("", GetFirstCommandLineValue("missing"));
}

}  // namespace
