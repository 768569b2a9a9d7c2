#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/PlayerPrefsFile.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace {

class PlayerPrefsTest : public testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::UseFile(path); }
  void TearDown() override { PlayerPrefs::UseFile(std::string()); }
  // As the next run of the player would see the preferences.
  void Restart() { PlayerPrefs::UseFile(path); }

  TempFolder folder;
  std::string path = folder / "data/PlayerPrefs.json";
};

TEST_F(PlayerPrefsTest, GettersAnswerTheirDefaultForOtherKinds) {
  PlayerPrefs::SetFloat("float", 1.5f);
  PlayerPrefs::SetInt("int", 3);
  PlayerPrefs::SetString("string", "5");
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    std::string asString;
  };
  const Case cases[] = {
      {"missing", 7, 0.25f, "default"},
      {"float", 7, 1.5f, "default"},
      {"int", 3, 0.25f, "default"},
      {"string", 7, 0.25f, "5"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + (round == 0 ? " before" : " after") + " a restart");
      EXPECT_EQ(c.asInt, PlayerPrefs::GetInt(c.key, 7));
      EXPECT_EQ(c.asFloat, PlayerPrefs::GetFloat(c.key, 0.25f));
      EXPECT_EQ(c.asString, PlayerPrefs::GetString(c.key, "default"));
      EXPECT_EQ(std::string(c.key) != "missing", PlayerPrefs::HasKey(c.key));
    }
    PlayerPrefs::Sync();
    Restart();
  }
}

TEST_F(PlayerPrefsTest, AtSignsAndUnderscoresNameOneEntry) {
  PlayerPrefs::SetInt("team@red", 1);
  EXPECT_EQ(1, PlayerPrefs::GetInt("team_red", 0));
  EXPECT_TRUE(PlayerPrefs::HasKey("team_red"));
  PlayerPrefs::DeleteKey("team_red");
  EXPECT_FALSE(PlayerPrefs::HasKey("team@red"));
}

TEST_F(PlayerPrefsTest, DeleteAllSurvivesARestart) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "x");
  PlayerPrefs::Sync();
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Sync();
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreNotOnDisk) {
  PlayerPrefs::SetInt("a", 1);
  Restart();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(PlayerPrefsTest, TheFileIsPrivateToTheUser) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Sync();
  struct stat status {};
  ASSERT_EQ(0, stat(path.c_str(), &status));
  EXPECT_EQ(0600u, status.st_mode & 0777);
}

TEST_F(PlayerPrefsTest, FloatsThatJsonCannotHoldAsNumbersComeBack) {
  PlayerPrefs::SetFloat("nan", NAN);
  PlayerPrefs::SetFloat("inf", INFINITY);
  PlayerPrefs::SetFloat("tiny", 1e-30f);
  PlayerPrefs::Sync();
  Restart();
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 0.0f)));
  EXPECT_EQ(INFINITY, PlayerPrefs::GetFloat("inf", 0.0f));
  EXPECT_EQ(1e-30f, PlayerPrefs::GetFloat("tiny", 0.0f));
}

TEST_F(PlayerPrefsTest, ValuesStoredByOtherCodeReadByTheirTypeCode) {
  folder.WriteFile("data/PlayerPrefs.json", R"({"version": 1, "entries": {
      "flag": {"type": "c", "value": 1}, "big": {"type": "q", "value": 4294967297},
      "double": {"type": "d", "value": 0.5}}})");
  Restart();
  EXPECT_EQ(1, PlayerPrefs::GetInt("flag", 9));
  EXPECT_EQ(1, PlayerPrefs::GetInt("big", 9));  // 2^32 + 1 wraps to 32 bits
  EXPECT_EQ(0.5f, PlayerPrefs::GetFloat("double", 9.0f));
  EXPECT_EQ(9, PlayerPrefs::GetInt("double", 9));
}

TEST_F(PlayerPrefsTest, ADamagedFileIsReportedMovedAsideAndTheStoreStartsEmpty) {
  const char* damaged[] = {
      "{\"version\": 1, \"entries\": {\"a\": {\"type\": \"i\", \"value\": 1}",  // cut short
      "[1, 2]",
      R"({"version": 2, "entries": {}})",
      R"({"version": 1, "entries": {"a": {"type": "i", "value": "one"}}})",
      R"({"version": 1, "entries": {"a": {"type": "x", "value": 1}}})",
  };
  int kept = 0;
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    folder.WriteFile("data/PlayerPrefs.json", text);
    Restart();
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(log.Contains("is damaged")) << log.Text();
    // Each damaged file is kept under a name of its own.
    const std::string aside = path + (kept == 0 ? ".corrupt" : ".corrupt-" + std::to_string(kept));
    ++kept;
    EXPECT_TRUE(std::filesystem::exists(aside));
    EXPECT_FALSE(std::filesystem::exists(path));
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Sync();
    EXPECT_EQ(2, PlayerPrefs::GetInt("b", 0));
  }
}

TEST_F(PlayerPrefsTest, ATooLargeFileIsSetAsideUnread) {
  folder.WriteFile("data/PlayerPrefs.json", std::string(kMaxPlayerPrefsFileBytes + 1, ' '));
  Restart();
  LogCapture log;
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(log.Contains("too large")) << log.Text();
}

TEST_F(PlayerPrefsTest, AKillDuringAWriteKeepsAWholeFile) {
  const char* arguments[] = {ORVEX_PREFS_WRITER, path.c_str(), nullptr};
  pid_t writer = 0;
  ASSERT_EQ(
      0, posix_spawn(&writer, ORVEX_PREFS_WRITER, nullptr, nullptr, const_cast<char**>(arguments), environ));
  // Let it finish a few rounds, so that the kill lands while it is busy writing the next.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int seen = 0;
  while (seen < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Restart();
    seen = PlayerPrefs::GetInt("generation", 0);
  }
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  ASSERT_GE(seen, 3);

  Restart();
  LogCapture log;
  const int generation = PlayerPrefs::GetInt("generation", 0);
  EXPECT_GE(generation, seen);
  for (int i = 0; i < 400; ++i) {
    const std::string value = PlayerPrefs::GetString("entry" + std::to_string(i));
    ASSERT_EQ(std::to_string(generation) + ":", value.substr(0, value.find(':') + 1)) << "entry " << i;
  }
  EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST(PlayerPrefsFile, WritesWhatItReads) {
  PreferenceMap entries;
  entries.emplace("int", PreferenceValue::Integer('i', -5));
  entries.emplace("long", PreferenceValue::Integer('Q', -1));
  entries.emplace("real", PreferenceValue::Real('d', 0.1));
  entries.emplace("text", PreferenceValue::String("h\xC3\xA9llo \"quoted\""));
  PreferenceMap read;
  std::string error;
  ASSERT_TRUE(ParsePlayerPrefs(SerializePlayerPrefs(entries), read, error)) << error;
  ASSERT_EQ(4u, read.size());
  EXPECT_EQ(-5, read["int"].integer);
  EXPECT_EQ('Q', read["long"].typeCode);
  EXPECT_EQ(-1, read["long"].integer);
  EXPECT_EQ(0.1, read["real"].real);
  EXPECT_EQ("h\xC3\xA9llo \"quoted\"", read["text"].text);
}

}  // namespace
