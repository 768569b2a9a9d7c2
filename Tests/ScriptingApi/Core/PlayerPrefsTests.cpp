#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Platform/PlayerPrefs.h"
#include "ScriptingApi/Core/PlayerPrefs.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"
#include "Tests/Support/TempFolder.h"

namespace playerprefstest {

using apitest::Managed;
using apitest::Text;
using OrvexEngine::PlayerPrefs;

class PlayerPrefsTest : public testing::Test {
 protected:
  void SetUp() override { ::PlayerPrefs::UseFile(path); }
  void TearDown() override { ::PlayerPrefs::UseFile(std::string()); }
  // What the next run of the player reads.
  void Restart() { ::PlayerPrefs::UseFile(path); }
  std::string FileText() const {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  TempFolder folder;
  std::string path = folder / "PlayerPrefs.json";
};

TEST_F(PlayerPrefsTest, SavedValuesComeBackFromTheFileInTheNextRun) {
  PlayerPrefs::SetInt(Managed("level").Get(), 7);
  PlayerPrefs::SetFloat(Managed("volume").Get(), 0.25f);
  PlayerPrefs::SetString(Managed("name").Get(), Managed("Zoë").Get());
  PlayerPrefs::SetString(nullptr, Managed("under the empty key").Get());
  PlayerPrefs::Save();
  EXPECT_NE(std::string::npos, FileText().find("volume"));

  Restart();
  EXPECT_EQ(7, PlayerPrefs::GetInt(Managed("level").Get()));
  EXPECT_EQ(0.25f, PlayerPrefs::GetFloat(Managed("volume").Get()));
  EXPECT_EQ("Zoë", Text(PlayerPrefs::GetString(Managed("name").Get())));
  EXPECT_EQ("under the empty key", Text(PlayerPrefs::GetString(Managed("").Get())));
  EXPECT_TRUE(PlayerPrefs::HasKey(Managed("level").Get()));
}

TEST_F(PlayerPrefsTest, MissingKeysAndOtherKindsGiveTheDefault) {
  PlayerPrefs::SetInt(Managed("count").Get(), 3);
  const auto missing = PlayerPrefs::GetString(Managed("missing").Get());
  ASSERT_NE(nullptr, missing) << "the empty string, never null";
  EXPECT_EQ("", Text(missing));
  EXPECT_EQ("fallback", Text(PlayerPrefs::GetString(Managed("count").Get(), Managed("fallback").Get())));
  EXPECT_EQ(0, PlayerPrefs::GetInt(Managed("missing").Get()));
  EXPECT_EQ(-4, PlayerPrefs::GetInt(Managed("missing").Get(), -4));
  EXPECT_EQ(1.5f, PlayerPrefs::GetFloat(Managed("count").Get(), 1.5f));
}

TEST_F(PlayerPrefsTest, DeletionsReachTheFile) {
  PlayerPrefs::SetInt(Managed("a").Get(), 1);
  PlayerPrefs::SetInt(Managed("b").Get(), 2);
  PlayerPrefs::Save();
  PlayerPrefs::DeleteKey(Managed("a").Get());
  PlayerPrefs::Save();
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey(Managed("a").Get()));
  EXPECT_TRUE(PlayerPrefs::HasKey(Managed("b").Get()));
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey(Managed("b").Get()));
}

}  // namespace playerprefstest
