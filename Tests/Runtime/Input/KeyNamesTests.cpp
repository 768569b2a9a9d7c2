#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Input/KeyNames.h"

namespace {

// The maps are built by the input manager's class initialiser when the test environment starts the engine.
class KeyNamesTest : public testing::Test {};

TEST_F(KeyNamesTest, EveryNamedCodeRoundTrips) {
  int named = 0;
  std::set<std::string> names;
  for (int code = 0; code < kKeyCodeLimit; ++code) {
    const std::string name = KeyToString(code);
    if (name.empty()) continue;
    ++named;
    names.insert(name);
    EXPECT_EQ(StringToKey(name), code) << name;
  }
  EXPECT_EQ(named, 478);
  EXPECT_EQ(names.size(), 478u);  // no two codes share a name
}

struct KeyCase {
  const char* name;
  int code;
};

TEST_F(KeyNamesTest, NamesAndCodesOfTheTable) {
  const KeyCase cases[] = {
      {"space", 32},
      {"Space", 0},
      {"\\", 92},
      {"a", 97},
      {"A", 0},
      {"world 0", 160},
      {"world 95", 255},
      {"[0]", 256},
      {"f15", 296},
      {"right super", 312},
      {"undo", 322},
      {"mouse 0", 323},
      {"mouse 6", 329},
      {"joystick button 0", 330},
      {"joystick button 19", 349},
      {"joystick 1 button 0", 350},
      {"joystick 11 button 19", 569},
      {"joystick 12 button 0", 0},
      {"", 0},
  };
  for (const KeyCase& key : cases)
    EXPECT_EQ(StringToKey(key.name), key.code) << key.name;
  for (int unnamed : {0, 1, 10, 37, 65, 90, 123, 128, 159, 297, 299, 570, -1})
    EXPECT_EQ(KeyToString(unnamed), "") << unnamed;
  EXPECT_EQ(KeyToString(92), "\\");
}

TEST_F(KeyNamesTest, BuildingTwiceKeepsTheMaps) {
  BuildKeyNameMaps();
  EXPECT_EQ(StringToKey("escape"), 27);
}

}  // namespace
