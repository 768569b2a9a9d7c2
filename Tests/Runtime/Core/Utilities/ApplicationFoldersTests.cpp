#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Tests/Support/TempFolder.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_Name(name) {
    const char* previous = getenv(name);
    m_HadValue = previous != nullptr;
    if (m_HadValue) m_Previous = previous;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (m_HadValue)
      setenv(m_Name, m_Previous.c_str(), 1);
    else
      unsetenv(m_Name);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* m_Name;
  std::string m_Previous;
  bool m_HadValue = false;
};

TEST(ApplicationFolders, CreateFolderWithParents) {
  TempFolder temp;
  const std::string deep = temp / "a/b/c";
  EXPECT_TRUE(CreateFolderWithParents(deep));
  EXPECT_TRUE(IsDirectory(deep));
  EXPECT_TRUE(CreateFolderWithParents(deep));           // already there
  EXPECT_TRUE(CreateFolderWithParents(temp / "a/d/"));  // trailing slash

  const std::string file = temp.WriteFile("file", "x");
  EXPECT_FALSE(CreateFolderWithParents(file));
  EXPECT_FALSE(CreateFolderWithParents(file + "/below"));
  EXPECT_FALSE(CreateFolderWithParents(""));
}

TEST(ApplicationFolders, DataPathsHangOffTheBundle) {
  EXPECT_EQ(GetApplicationBundlePath() + "/Data", Application::GetDataPath());
  EXPECT_EQ(GetApplicationBundlePath() + "/Data/Raw", Application::GetStreamingAssetsPath());
}

TEST(ApplicationFolders, UserFoldersAreCreatedOnDemand) {
  TempFolder temp;
  ScopedEnvironment data("XDG_DATA_HOME", (temp / "data").c_str());
  ScopedEnvironment cache("XDG_CACHE_HOME", (temp / "cache").c_str());
  EXPECT_EQ(temp / "data/Orvex", Application::GetPersistentDataPath());
  EXPECT_TRUE(IsDirectory(temp / "data/Orvex"));
  EXPECT_EQ(temp / "cache/Orvex", Application::GetTemporaryCachePath());
  EXPECT_TRUE(IsDirectory(temp / "cache/Orvex"));
}

TEST(ApplicationFolders, UserFoldersAreEmptyWhenMissingOrNotCreatable) {
  TempFolder temp;
  {
    // A regular file where the folder's parent should be.
    const std::string blocker = temp.WriteFile("blocker", "x");
    ScopedEnvironment data("XDG_DATA_HOME", blocker.c_str());
    EXPECT_EQ("", Application::GetPersistentDataPath());
  }
  ScopedEnvironment data("XDG_DATA_HOME", nullptr);
  ScopedEnvironment cache("XDG_CACHE_HOME", nullptr);
  ScopedEnvironment home("HOME", nullptr);
  EXPECT_EQ("", Application::GetPersistentDataPath());
  EXPECT_EQ("", Application::GetTemporaryCachePath());
}

}  // namespace
