#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Core/WebFiles/SHA1Hex.h"
#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachePaths.h"
#include "Runtime/Misc/CachedFolderInfo.h"
#include "Runtime/Misc/CachingManager.h"
#include "Tests/Runtime/Misc/ScopedBundleCache.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScopedFileLock.h"
#include "Tests/Support/TempFolder.h"

namespace {

constexpr int32_t kDay = 24 * 60 * 60;

std::string SHA1Of(const std::string& text) {
  return ComputeSHA1Hex(text.data(), text.size());
}

std::set<std::string> FolderContents(const std::string& path) {
  std::set<std::string> contents;
  GetFolderContentsAtPath(path, contents);
  return contents;
}

// A cached folder with one file of the given size, last accessed the given number of days ago.
std::string MakeCachedFolder(const ScopedBundleCache& cache, const std::string& name, size_t bytes,
                             int daysAgo) {
  std::string folder = cache.SharedFolder() + "/" + name;
  EXPECT_TRUE(CreateFolderWithParents(folder));
  const std::string data(bytes, 'd');
  EXPECT_TRUE(WriteBytesToFile(data.data(), static_cast<int32_t>(bytes), folder + "/data"));
  EXPECT_NE(0, WriteCachedFolderInfo(folder, {"data"}, GetCacheTimeNow() - daysAgo * kDay));
  return folder;
}

TEST(CachedFolderName, HashesTheFileNameAndVersionOnly) {
  struct Case {
    const char* url;
    int version;
    std::string hashed;
  };
  const Case cases[] = {
      {"http://a.example.com/x/level.bundle", 0, "level.bundle"},
      {"https://b.example.org/y/z/level.bundle?session=1&v=2", 0, "level.bundle"},
      {"https://b.example.org/y/z/level.bundle?session=1", 3, "level.bundle@3"},
      {"level.bundle", -2, "level.bundle@-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string name = GetCachedFolderName(c.url, c.version);
    EXPECT_EQ(SHA1Of(c.hashed), name);
    EXPECT_EQ(40u, name.size());
  }
}

TEST(CachedFolderInfo, ReadsValidInfoFilesOnly) {
  struct Case {
    const char* text;
    bool validWithNames;
    bool validWithoutNames;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"-1\n1234\n2\na\nb\n", true, true, {"a", "b"}},
      {"-7\n1234\n1\na\n", true, true, {"a"}},
      {"0\n1234\n1\na\n", false, false, {}},
      {"-1\n1234\n2\na\nb\nc\n", true, true, {"a", "b"}},
      {"-1\n1234\n3\na\nb\n", false, true, {}},
      {"-1\n1234\n0\n", false, true, {}},
      {"-1\n1234\n", false, false, {}},
      {"-1\n\n1234\n\n1\na\n", true, true, {"a"}},  // empty lines are dropped
      // Cut short (a full disk, a crash while writing): the last line has lost its end, and maybe more.
      {"-1\n1234\n3\nCAB-a\nCAB-b\nl", false, false, {}},
      {"-1\n1234\n2\na\nb", false, false, {}},
      {"-1\n12", false, false, {}},
      // Names become paths of files to open: anything but one plain component is refused.
      {"-1\n1234\n1\n../escape\n", false, true, {}},
      {"-1\n1234\n2\na\nsub/b\n", false, true, {}},
      {"-1\n1234\n1\n__lock\n", false, true, {}},
      {"-1\n1234\n1\n..\n", false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempFolder folder;
    folder.WriteFile(kCachedFolderInfoName, c.text);
    int64_t time = 0;
    std::vector<std::string> names;
    EXPECT_EQ(c.validWithNames, ReadCachedFolderInfo(folder.Path(), &time, &names));
    EXPECT_EQ(c.names, names);
    EXPECT_EQ(c.validWithoutNames, ReadCachedFolderInfo(folder.Path(), &time, nullptr));
    if (c.validWithoutNames) {
      EXPECT_EQ(1234, time);
    }
  }
}

TEST(CachedFolderInfo, WritesTheFormatAndReportsFailure) {
  TempFolder folder;
  const int written = WriteCachedFolderInfo(folder.Path(), {"CAB-1", "CAB-1.resS"}, 1700000000);
  const std::string expected = "-1\n1700000000\n2\nCAB-1\nCAB-1.resS\n";
  EXPECT_EQ(static_cast<int>(expected.size()), written);
  std::string text;
  ASSERT_TRUE(ReadStringFromFile(&text, folder / kCachedFolderInfoName));
  EXPECT_EQ(expected, text);
  EXPECT_EQ(0, WriteCachedFolderInfo(folder / "missing", {"a"}, 1));
}

TEST(CachedFolderInfo, TimesPast2038KeepTheirValue) {
  TempFolder folder;
  const int64_t year2100 = 4102444800;
  ASSERT_NE(0, WriteCachedFolderInfo(folder.Path(), {"a"}, year2100));
  int64_t time = 0;
  ASSERT_TRUE(ReadCachedFolderInfo(folder.Path(), &time, nullptr));
  EXPECT_EQ(year2100, time);
}

TEST(CacheInfo, ReadsAndWritesTheCacheFolderInfo) {
  struct Case {
    const char* text;
    bool valid;
    int64_t expiration;
    int64_t oldest;
  };
  const Case cases[] = {
      {"1800000000\n1\n1700000000\n", true, 1800000000, 1700000000},
      {"1800000000\n", true, 1800000000, -1},  // one line: the oldest time stays as it was
      {"4102444800\n1\n0\n", true, 4102444800, 0},
      {"1800000000\n0\n5\n", false, -1, -1},  // format version below 1
      {"1800000000\n1\n", false, -1, -1},
      {"", false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempFolder folder;
    folder.WriteFile(kCachedFolderInfoName, c.text);
    int64_t expiration = -1;
    int64_t oldest = -1;
    EXPECT_EQ(c.valid, ReadCacheInfo(folder.Path(), &expiration, &oldest));
    EXPECT_EQ(c.expiration, expiration);
    EXPECT_EQ(c.oldest, oldest);
  }
  TempFolder folder;
  EXPECT_EQ(24, WriteCacheInfo(folder.Path(), 1800000000, 1700000000));
  std::string text;
  ASSERT_TRUE(ReadStringFromFile(&text, folder / kCachedFolderInfoName));
  EXPECT_EQ("1800000000\n1\n1700000000\n", text);
}

TEST(CachePaths, AreEmptyWithoutACacheFolderAndNeverRelative) {
  const char* previousHome = getenv("HOME");
  const std::string home = previousHome != nullptr ? previousHome : "";
  setenv("XDG_CACHE_HOME", "relative", 1);
  unsetenv("HOME");
  EXPECT_EQ("", GetCacheRootFolder());
  EXPECT_EQ("", GetCachePath("Temp", true));
  EXPECT_EQ("", GetCacheTempFolder());
  if (previousHome != nullptr) setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CACHE_HOME");

  ScopedBundleCache cache;
  const std::string temp = GetCacheTempFolder();
  EXPECT_EQ(cache.TempFolder() + "/", temp.substr(0, cache.TempFolder().size() + 1));
  EXPECT_EQ(32u, temp.size() - cache.TempFolder().size() - 1);
  EXPECT_TRUE(IsDirectoryCreated(temp));
}

TEST(CachePaths, FolderSizeCountsFilesBelowWithoutFollowingLinks) {
  TempFolder folder;
  ASSERT_TRUE(CreateFolderWithParents(folder / "a/b"));
  folder.WriteFile("one", std::string(10, 'x'));
  folder.WriteFile("a/two", std::string(20, 'x'));
  folder.WriteFile("a/b/three", std::string(30, 'x'));
  ASSERT_EQ(0, symlink(folder.Path().c_str(), (folder / "a/b/loop").c_str()));
  EXPECT_EQ(60, GetFolderSize(folder.Path()));
  EXPECT_EQ(0, GetFolderSize(folder / "one"));
}

TEST(Cache, AddFolderIndexesFreshFoldersAndDeletesExpiredOnes) {
  ScopedBundleCache cache;
  const std::string fresh = MakeCachedFolder(cache, "fresh@7", 100, 1);
  const std::string expired = MakeCachedFolder(cache, "expired", 100, 151);
  const std::string unreadable = cache.SharedFolder() + "/unreadable";
  ASSERT_TRUE(CreateFolderWithParents(unreadable));
  cache.GetCache().AddFolder(fresh, 100);
  cache.GetCache().AddFolder(expired, 100);
  cache.GetCache().AddFolder(unreadable, 50);
  EXPECT_FALSE(IsDirectoryCreated(expired));
  EXPECT_EQ(150u, cache.GetCache().GetBytesUsed());

  // The folder without readable info counts as the least recently used: it goes first.
  cache.GetCache().SetMaximumBytes(150);
  EXPECT_TRUE(cache.GetCache().FreeSpace(10));
  EXPECT_FALSE(IsDirectoryCreated(unreadable));
  EXPECT_TRUE(IsDirectoryCreated(fresh));
  EXPECT_EQ(100u, cache.GetCache().GetBytesUsed());
}

TEST(Cache, FreeSpaceEvictsOldestFirstAndSparesFoldersInUse) {
  ScopedBundleCache cache;
  const std::string oldest = MakeCachedFolder(cache, "oldest", 1000, 30);
  const std::string older = MakeCachedFolder(cache, "older", 1000, 20);
  const std::string recent = MakeCachedFolder(cache, "recent", 1000, 10);
  cache.Reopen(CachingManager::kSharedCacheMaximumBytes);
  const uint64_t used = cache.GetCache().GetBytesUsed();
  EXPECT_LT(3000u, used);  // the files and their info files

  // The biggest cache never evicts anything.
  EXPECT_TRUE(cache.GetCache().FreeSpace(1u << 30));
  EXPECT_TRUE(IsDirectoryCreated(oldest));

  cache.GetCache().SetMaximumBytes(used);
  {
    ScopedFileLock reading(oldest + "/data");
    EXPECT_TRUE(cache.GetCache().FreeSpace(500));
    EXPECT_TRUE(IsDirectoryCreated(oldest));  // in use: stays
    EXPECT_FALSE(IsDirectoryCreated(older));
    EXPECT_TRUE(IsDirectoryCreated(recent));
  }
  EXPECT_FALSE(cache.GetCache().FreeSpace(used + 1));  // more than the cache may ever hold
  EXPECT_FALSE(IsDirectoryCreated(oldest));
  EXPECT_FALSE(IsDirectoryCreated(recent));
  EXPECT_EQ(0u, cache.GetCache().GetBytesUsed());
}

TEST(Cache, ScanIndexesTheFoldersAlreadyThereAndDropsExpiredOnes) {
  ScopedBundleCache cache;
  MakeCachedFolder(cache, "kept", 400, 3);
  const std::string expired = MakeCachedFolder(cache, "expired", 400, 200);
  ASSERT_TRUE(WriteBytesToFile("x", 1, cache.SharedFolder() + "/loose-file"));
  cache.Reopen(CachingManager::kSharedCacheMaximumBytes);
  EXPECT_TRUE(cache.GetCache().IsReady());
  EXPECT_FALSE(IsDirectoryCreated(expired));
  EXPECT_EQ(static_cast<uint64_t>(GetFolderSize(cache.SharedFolder() + "/kept")),
            cache.GetCache().GetBytesUsed());
}

TEST(Cache, OpeningRenewsTheExpirationAndTheScanRecordsTheOldestFolder) {
  ScopedBundleCache cache;
  MakeCachedFolder(cache, "old", 10, 40);
  MakeCachedFolder(cache, "new", 10, 2);
  ASSERT_NE(0, WriteCacheInfo(cache.SharedFolder(), 1000, 0));
  cache.Reopen(CachingManager::kSharedCacheMaximumBytes);
  int64_t expiration = 0;
  int64_t oldest = 0;
  ASSERT_TRUE(ReadCacheInfo(cache.SharedFolder(), &expiration, &oldest));
  EXPECT_NEAR(GetCacheTimeNow() + Cache::kDefaultExpirationPeriod, expiration, 5);
  EXPECT_EQ(expiration, cache.GetCache().GetExpirationDate());
  EXPECT_NEAR(GetCacheTimeNow() - 40 * kDay, oldest, 5);
}

TEST(Cache, UpdateTimestampMovesAFolderToTheRecentEnd) {
  ScopedBundleCache cache;
  const std::string first = MakeCachedFolder(cache, "first", 10, 3);
  const std::string second = MakeCachedFolder(cache, "second", 10, 2);
  cache.Reopen(CachingManager::kSharedCacheMaximumBytes);
  cache.GetCache().UpdateTimestamp(first, GetCacheTimeNow());
  cache.GetCache().UpdateTimestamp(cache.SharedFolder() + "/unknown", 1);  // no entry: nothing changes
  const std::vector<CachedFolderEntry> index = cache.GetCache().GetIndex();
  ASSERT_EQ(2u, index.size());
  EXPECT_EQ(second, index[0].path);
  EXPECT_EQ(first, index[1].path);
}

TEST(Cache, CleanDeletesEverythingUnlessSomethingIsInUse) {
  ScopedBundleCache cache;
  const std::string folder = MakeCachedFolder(cache, "bundle", 10, 1);
  cache.Reopen(CachingManager::kSharedCacheMaximumBytes);
  {
    ScopedFileLock reading(folder + "/data");
    EXPECT_FALSE(cache.GetCache().Clean());
    EXPECT_TRUE(IsDirectoryCreated(folder));
    EXPECT_LT(0u, cache.GetCache().GetBytesUsed());
  }
  EXPECT_TRUE(cache.GetCache().Clean());
  EXPECT_FALSE(IsDirectoryCreated(cache.SharedFolder()));
  EXPECT_EQ(0u, cache.GetCache().GetBytesUsed());
  EXPECT_TRUE(cache.GetCache().GetIndex().empty());
  EXPECT_TRUE(cache.GetCache().IsReady());
}

TEST(Cache, IsVersionCachedReadsTheFolderOfTheURLAndVersion) {
  ScopedBundleCache cache;
  const std::string url = "https://cdn.example.com/a/level.bundle?x=1";
  ASSERT_TRUE(CreateFolderWithParents(cache.SharedFolder() + "/" + GetCachedFolderName(url, 4)));
  EXPECT_FALSE(IsVersionCached(url, 4));  // no info file yet
  ASSERT_NE(0, WriteCachedFolderInfo(cache.SharedFolder() + "/" + GetCachedFolderName(url, 4), {"CAB-a"}));
  EXPECT_TRUE(IsVersionCached(url, 4));
  EXPECT_TRUE(IsVersionCached("http://other.example.org/level.bundle", 4));  // the file name decides
  EXPECT_FALSE(IsVersionCached(url, 5));
}

// The reader of a cached bundle may be another process: its lock keeps the folder out of eviction.
TEST(Cache, FreeSpaceSparesAFolderLockedByAnotherProcess) {
  ScopedBundleCache cache;
  const std::string locked = MakeCachedFolder(cache, "locked", 1000, 30);
  const std::string unlocked = MakeCachedFolder(cache, "unlocked", 1000, 20);
  cache.Reopen(CachingManager::kSharedCacheMaximumBytes);
  cache.GetCache().SetMaximumBytes(cache.GetCache().GetBytesUsed());
  const std::string ready = locked + "/../ready";
  const std::string done = locked + "/../done";
  ChildProcess holder([&] {
    const int descriptor = open((locked + "/data").c_str(), O_RDONLY);
    if (descriptor < 0 || flock(descriptor, LOCK_EX | LOCK_NB) != 0) return std::string("no lock");
    WriteBytesToFile("", 0, ready);
    for (int step = 0; step < 10000 && !IsFileCreated(done); ++step)
      usleep(1000);
    return std::string();
  });
  for (int step = 0; step < 10000 && !IsFileCreated(ready); ++step)
    usleep(1000);
  ASSERT_TRUE(IsFileCreated(ready));
  EXPECT_TRUE(cache.GetCache().FreeSpace(500));
  EXPECT_TRUE(IsDirectoryCreated(locked));
  EXPECT_FALSE(IsDirectoryCreated(unlocked));
  WriteBytesToFile("", 0, done);
  EXPECT_EQ("", holder.Wait(10));
}

TEST(CachingManager, CleaningTempFoldersKeepsOnlyRunningWriters) {
  ScopedBundleCache cache;
  const std::string noLock = cache.TempFolder() + "/00000000000000000000000000000001";
  const std::string idleLock = cache.TempFolder() + "/00000000000000000000000000000002";
  const std::string heldLock = cache.TempFolder() + "/00000000000000000000000000000003";
  for (const std::string& folder : {noLock, idleLock, heldLock})
    ASSERT_TRUE(CreateFolderWithParents(folder));
  ASSERT_TRUE(WriteBytesToFile("", 0, idleLock + "/__lock"));
  ASSERT_TRUE(WriteBytesToFile("", 0, heldLock + "/__lock"));
  ScopedFileLock writer(heldLock + "/__lock");
  CleanCacheTempFolders();
  EXPECT_EQ(std::set<std::string>{heldLock}, FolderContents(cache.TempFolder()));
  EXPECT_TRUE(GetCachingManager().IsEnabled());
}

}  // namespace
