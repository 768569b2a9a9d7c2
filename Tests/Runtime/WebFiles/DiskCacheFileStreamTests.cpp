#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Misc/CachePaths.h"
#include "Runtime/Misc/CachedFolderInfo.h"
#include "Runtime/WebFiles/CompressedFileStreamDiskCache.h"
#include "Runtime/WebFiles/UncompressedFileStreamDiskCache.h"
#include "Tests/Runtime/WebFiles/WebFileTestHelpers.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WebFileBuilder.h"

namespace {

using webfile_test::Bytes;
using webfile_test::FeedInPieces;
using webfile_test::ReadWholeFile;

constexpr char kCachedURL[] = "https://cdn.example.com/bundles/level.bundle";
constexpr int kVersion = 3;

std::unique_ptr<FileStream> MakeDiskCacheStream(bool compressed, uint32_t bodySize,
                                                const std::string& url = kCachedURL, int version = kVersion) {
  if (compressed) return std::make_unique<CompressedFileStreamDiskCache>(url, version);
  auto stream = std::make_unique<UncompressedFileStreamDiskCache>(url, version);
  stream->SetExpectedSize(bodySize);
  return stream;
}

std::string StoredBody(const WebFileBuilder& builder, bool compressed) {
  const std::string body = builder.BuildBody();
  return compressed ? CompressLzmaAlone(body) : body;
}

// Feeds the whole stored body and finishes the stream, as the download stream does.
void Download(FileStream& stream, const std::string& stored, const std::vector<size_t>& split) {
  FeedInPieces(stored, split, [&](const uint8_t* data, uint32_t length, bool) { stream.Feed(data, length); });
  stream.Finish();
}

std::string CachedFolder(const ScopedBundleCache& cache, const std::string& url = kCachedURL,
                         int version = kVersion) {
  return cache.SharedFolder() + "/" + GetCachedFolderName(url, version);
}

std::set<std::string> FolderContents(const std::string& path) {
  std::set<std::string> contents;
  GetFolderContentsAtPath(path, contents);
  return contents;
}

bool HasNoBackupFlag(const std::string& path) {
  unsigned char value = 0;
  return getxattr(path.c_str(), "user.com.apple.MobileBackup", &value, 1) == 1 && value == 1;
}

WebFileBuilder TwoLevelFiles() {
  WebFileBuilder builder;
  builder.AddFile("CAB-level0", std::string(300000, 'a'))
      .AddFile("empty", "")
      .AddFile("sub.resS", std::string(70000, 'b'))
      .AddFile("sharedassets0.assets", "tail bytes");
  return builder;
}

// Makes a folder's entries impossible to delete for one test: the immutable flag when running as root,
// else a read-only folder.
class ScopedUndeletable {
 public:
  explicit ScopedUndeletable(std::string path) : m_Path(std::move(path)) {
    const int descriptor = open(m_Path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      m_Immutable = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (descriptor >= 0) close(descriptor);
    if (!m_Immutable) chmod(m_Path.c_str(), 0555);
  }
  ~ScopedUndeletable() {
    const int descriptor = open(m_Path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (m_Immutable && descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
    }
    if (descriptor >= 0) close(descriptor);
    chmod(m_Path.c_str(), 0755);
  }
  ScopedUndeletable(const ScopedUndeletable&) = delete;
  ScopedUndeletable& operator=(const ScopedUndeletable&) = delete;

 private:
  std::string m_Path;
  bool m_Immutable = false;
};

struct WriteCase {
  bool compressed;
  std::vector<size_t> split;
};

TEST(DiskCacheFileStream, WritesEachFileIntoTheCacheAndAccountsForIt) {
  const WebFileBuilder builder = TwoLevelFiles();
  const std::string body = builder.BuildBody();
  // Raw pieces that end exactly where a file starts (the next file is opened with nothing to write yet),
  // single-byte pieces over the small files, and whole bodies.
  const uint32_t secondFileStart = builder.FileOffset(2);
  const WriteCase cases[] = {{true, {131072}},
                             {true, {13, 5000}},
                             {false, {secondFileStart, 1, 1, 1, 65536}},
                             {false, {body.size()}},
                             {false, {builder.FileOffset(1), 262145}}};
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "compressed " << c.compressed << " first piece " << c.split[0]);
    ScopedBundleCache cache;
    LogCapture log;
    const std::string url = "https://user:secret@cdn.example.com/bundles/level.bundle?token=abc";
    std::unique_ptr<FileStream> stream =
        MakeDiskCacheStream(c.compressed, static_cast<uint32_t>(body.size()), url);
    EXPECT_EQ(c.compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache,
              stream->GetKind());
    Download(*stream, StoredBody(builder, c.compressed), c.split);
    ASSERT_EQ("", stream->GetError());

    const std::string folder = CachedFolder(cache, url);
    EXPECT_EQ(std::string(300000, 'a'), ReadWholeFile(folder + "/CAB-level0"));
    EXPECT_TRUE(IsFileCreated(folder + "/empty"));
    EXPECT_EQ("", ReadWholeFile(folder + "/empty"));
    EXPECT_EQ(std::string(70000, 'b'), ReadWholeFile(folder + "/sub.resS"));
    EXPECT_EQ("tail bytes", ReadWholeFile(folder + "/sharedassets0.assets"));
    EXPECT_TRUE(HasNoBackupFlag(folder + "/sub.resS"));
    EXPECT_FALSE(IsFileCreated(folder + "/__lock"));

    std::vector<std::string> names;
    ASSERT_TRUE(ReadCachedFolderInfo(folder, nullptr, &names));
    EXPECT_EQ((std::vector<std::string>{"CAB-level0", "empty", "sub.resS", "sharedassets0.assets"}), names);
    EXPECT_TRUE(FolderContents(cache.TempFolder()).empty());

    const uint64_t fileBytes = 300000 + 70000 + 10;
    EXPECT_EQ(fileBytes + ReadWholeFile(folder + "/__info").size(), cache.GetCache().GetBytesUsed());
    // The console names the URL without the credentials and tokens it carried.
    EXPECT_TRUE(log.Contains("https://cdn.example.com/bundles/level.bundle cached to " + folder + "\n"));
    EXPECT_FALSE(log.Contains("secret"));
    EXPECT_FALSE(log.Contains("token"));
  }
}

TEST(DiskCacheFileStream, WritesABodyWhoseDirectoryOrderDiffersFromItsByteOrder) {
  // The first window holds all of "one" and the start of "two", but the directory names "two" first: its
  // file is open, unfinished, when the bytes of "one" come up in the same window.
  WebFileBuilder builder;
  builder.AddFile("one", std::string(100, '1'))
      .AddFile("two", std::string(300000, '2'))
      .AddFile("three", std::string(200000, '3'))
      .SetDirectoryOrder({2, 1, 0});
  const std::string body = builder.BuildBody();
  const WriteCase cases[] = {{false, {1000}}, {false, {150000}}, {true, {131072}}};
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "compressed " << c.compressed << " pieces " << c.split[0]);
    ScopedBundleCache cache;
    std::unique_ptr<FileStream> stream =
        MakeDiskCacheStream(c.compressed, static_cast<uint32_t>(body.size()));
    Download(*stream, StoredBody(builder, c.compressed), c.split);
    ASSERT_EQ("", stream->GetError());
    const std::string folder = CachedFolder(cache);
    EXPECT_EQ(std::string(100, '1'), ReadWholeFile(folder + "/one"));
    EXPECT_EQ(std::string(300000, '2'), ReadWholeFile(folder + "/two"));
    EXPECT_EQ(std::string(200000, '3'), ReadWholeFile(folder + "/three"));
  }
}

TEST(DiskCacheFileStream, RefusesNamesThatWouldOverwriteItsOwnFilesOrLeaveTheFolder) {
  const char* names[] = {"__lock", "__info", "two\nlines", "missing/file"};
  for (bool compressed : {false, true}) {
    for (const char* name : names) {
      SCOPED_TRACE(testing::Message() << "compressed " << compressed << " name " << name);
      ScopedBundleCache cache;
      LogCapture log;
      WebFileBuilder builder;
      builder.AddFile("good", "data").AddFile(name, "hostile");
      std::unique_ptr<FileStream> stream =
          MakeDiskCacheStream(compressed, static_cast<uint32_t>(builder.BodySize()));
      Download(*stream, StoredBody(builder, compressed), {100000});
      EXPECT_EQ("Couldn't write to cache file!", stream->GetError());
      EXPECT_FALSE(IsDirectoryCreated(CachedFolder(cache)));
    }
  }

  // Climbing names are kept inside the folder by canonicalisation.
  ScopedBundleCache cache;
  WebFileBuilder builder;
  builder.AddFile("../../../../escaped", "inside");
  std::unique_ptr<FileStream> stream = MakeDiskCacheStream(false, builder.BodySize());
  Download(*stream, builder.BuildBody(), {4096});
  ASSERT_EQ("", stream->GetError());
  EXPECT_EQ("inside", ReadWholeFile(CachedFolder(cache) + "/escaped"));
  EXPECT_FALSE(IsFileCreated(cache.Root() + "/escaped"));
}

TEST(DiskCacheFileStream, FailsOnFirstDataWhenTheCacheHasNoRoom) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    ScopedBundleCache cache(1000);
    const WebFileBuilder builder = TwoLevelFiles();
    std::unique_ptr<FileStream> stream = MakeDiskCacheStream(compressed, builder.BodySize());
    const std::string stored = StoredBody(builder, compressed);
    stream->Feed(Bytes(stored), 131072);
    EXPECT_EQ("Not enough space in cache to write file.", stream->GetError());
    const std::set<std::string> temporary = FolderContents(cache.TempFolder());
    ASSERT_EQ(1u, temporary.size());
    EXPECT_EQ(std::set<std::string>{*temporary.begin() + "/__lock"}, FolderContents(*temporary.begin()));
  }
}

TEST(DiskCacheFileStream, EvictsTheLeastRecentlyUsedFolderToMakeRoom) {
  ScopedBundleCache cache;
  const WebFileBuilder builder = TwoLevelFiles();
  std::unique_ptr<FileStream> old =
      MakeDiskCacheStream(false, builder.BodySize(), "http://host/old.bundle", 1);
  Download(*old, builder.BuildBody(), {65536});
  ASSERT_EQ("", old->GetError());
  const std::string oldFolder = CachedFolder(cache, "http://host/old.bundle", 1);
  ASSERT_TRUE(IsDirectoryCreated(oldFolder));

  // Room for one copy only: the new download pushes the old one out.
  cache.GetCache().SetMaximumBytes(cache.GetCache().GetBytesUsed() + builder.BodySize() - 1);
  std::unique_ptr<FileStream> next = MakeDiskCacheStream(true, builder.BodySize());
  Download(*next, StoredBody(builder, true), {131072});
  ASSERT_EQ("", next->GetError());
  EXPECT_FALSE(IsDirectoryCreated(oldFolder));
  EXPECT_TRUE(IsDirectoryCreated(CachedFolder(cache)));
}

TEST(DiskCacheFileStream, ReplacesAnOlderCopyUnlessItCannotBeDeleted) {
  ScopedBundleCache cache;
  const std::string folder = CachedFolder(cache);
  ASSERT_TRUE(CreateFolderWithParents(folder));
  ASSERT_TRUE(WriteBytesToFile("old", 3, folder + "/stale"));
  WebFileBuilder builder;
  builder.AddFile("fresh", "new");
  {
    ScopedUndeletable locked(folder);
    std::unique_ptr<FileStream> stream = MakeDiskCacheStream(false, builder.BodySize());
    Download(*stream, builder.BuildBody(), {4096});
    if (DeleteFileOrDirectory(folder + "/stale")) GTEST_SKIP() << "cannot make a folder undeletable here";
    EXPECT_EQ("Couldn't remove existing cached file.", stream->GetError());
    EXPECT_EQ("old", ReadWholeFile(folder + "/stale"));
  }
  std::unique_ptr<FileStream> stream = MakeDiskCacheStream(false, builder.BodySize());
  Download(*stream, builder.BuildBody(), {4096});
  EXPECT_EQ("", stream->GetError());
  EXPECT_FALSE(IsFileCreated(folder + "/stale"));
  EXPECT_EQ("new", ReadWholeFile(folder + "/fresh"));
}

TEST(DiskCacheFileStream, AbortRemovesTheCachedCopyAndDestructionTheTemporaryFolder) {
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    ScopedBundleCache cache;
    const std::string folder = CachedFolder(cache);
    ASSERT_TRUE(CreateFolderWithParents(folder));
    const WebFileBuilder builder = TwoLevelFiles();
    std::unique_ptr<FileStream> stream = MakeDiskCacheStream(compressed, builder.BodySize());
    const std::string stored = StoredBody(builder, compressed);
    stream->Feed(Bytes(stored), static_cast<uint32_t>(stored.size() / 2));
    ASSERT_EQ(1u, FolderContents(cache.TempFolder()).size());
    stream->Abort();
    EXPECT_FALSE(IsDirectoryCreated(folder));
    stream.reset();
    EXPECT_TRUE(FolderContents(cache.TempFolder()).empty());
  }
}

TEST(DiskCacheFileStream, IgnoresRawPiecesOnceTheExpectedSizeIsPassed) {
  ScopedBundleCache cache;
  const WebFileBuilder builder = TwoLevelFiles();
  const std::string body = builder.BuildBody();
  std::unique_ptr<FileStream> stream = MakeDiskCacheStream(false, builder.BodySize());
  LogCapture log;
  stream->Feed(Bytes(body), static_cast<uint32_t>(body.size()));
  stream->Feed(Bytes(body), 10);  // one past: taken and counted
  stream->Feed(Bytes(body), 10);  // already beyond: ignored
  EXPECT_EQ(body.size() + 10, stream->GetDownloadedSize());
  EXPECT_TRUE(log.Empty());
  EXPECT_EQ("", stream->GetError());
}

TEST(DiskCacheFileStream, ARunningDownloadKeepsItsTemporaryFolderWhenTempFoldersAreCleaned) {
  ScopedBundleCache cache;
  const std::string stale = cache.TempFolder() + "/0123456789abcdef0123456789abcdef";
  ASSERT_TRUE(CreateFolderWithParents(stale));
  std::unique_ptr<FileStream> running = MakeDiskCacheStream(false, 100);
  ASSERT_EQ(2u, FolderContents(cache.TempFolder()).size());
  CleanCacheTempFolders();
  const std::set<std::string> left = FolderContents(cache.TempFolder());
  ASSERT_EQ(1u, left.size());
  EXPECT_NE(stale, *left.begin());
  EXPECT_TRUE(IsFileCreated(*left.begin() + "/__lock"));
}

// A file system that fills up while the last bytes of a file are still buffered: the write calls all
// succeed and only the sync or close that writes them out fails. Nothing may be published then, the
// download fails, and the copy already cached stays as it was.
TEST(DiskCacheFileStream, AFullDiskFailsTheDownloadAndKeepsTheCachedCopy) {
  ScopedBundleCache cache;
  cache.GetCache().StopScan();  // joined, so the child inherits no thread left running or unjoined
  ChildProcess child([&cache]() -> std::string {
    // The cache's folders are made again, on the small file system, as the writers need them.
    const std::function<size_t()> room = LimitWritableBytes(cache.Root(), 256 * 1024);
    WebFileBuilder old;
    old.AddFile("old", "old bytes");
    std::unique_ptr<FileStream> first = MakeDiskCacheStream(false, old.BodySize());
    Download(*first, old.BuildBody(), {4096});
    if (!first->GetError().empty()) return "the first copy was not cached: " + first->GetError();

    // Every byte the file system has left goes in one piece, then 100 more that stay buffered.
    const size_t fits = room() / 4096 * 4096;
    WebFileBuilder big;
    big.AddFile("big", std::string(fits + 100, 'x'));
    const std::string body = big.BuildBody();
    LogCapture log;
    std::unique_ptr<FileStream> stream = MakeDiskCacheStream(false, big.BodySize());
    stream->Feed(Bytes(body), static_cast<uint32_t>(body.size() - 100));
    stream->Feed(Bytes(body) + body.size() - 100, 100);
    stream->Finish();
    stream->Abort();
    std::string failures;
    if (stream->GetError() != "Couldn't write to cache file!")
      failures += "error: " + stream->GetError() + "\n";
    if (log.Contains("cached to")) failures += "reported as cached\n";
    const std::string folder = CachedFolder(cache);
    std::vector<std::string> names;
    if (!ReadCachedFolderInfo(folder, nullptr, &names) || names != std::vector<std::string>{"old"} ||
        ReadWholeFile(folder + "/old") != "old bytes")
      failures += "the cached copy changed\n";
    stream.reset();
    if (!FolderContents(cache.TempFolder()).empty()) failures += "temporary files left\n";
    return failures;
  });
  EXPECT_EQ("", child.Wait(60));
}

// Two processes download the same bundle version again and again. Each publication replaces the folder in
// one step under the entry's lock, so every time either process looks, it finds one whole entry.
TEST(DiskCacheFileStream, TwoProcessesWritingTheSameEntryAlwaysLeaveAWholeEntry) {
  ScopedBundleCache cache;
  WebFileBuilder builder;
  builder.AddFile("CAB-a", std::string(20000, 'a'))
      .AddFile("CAB-b", std::string(5000, 'b'))
      .AddFile("c", "c");
  const std::string body = builder.BuildBody();
  const auto downloadRepeatedly = [&]() -> std::string {
    std::string failures;
    const std::string folder = CachedFolder(cache);
    for (int round = 0; round < 50 && failures.empty(); ++round) {
      std::unique_ptr<FileStream> stream = MakeDiskCacheStream(false, builder.BodySize());
      Download(*stream, body, {8192});
      if (!stream->GetError().empty())
        failures += "round " + std::to_string(round) + ": " + stream->GetError();
      std::vector<std::string> names;
      if (!ReadCachedFolderInfo(folder, nullptr, &names) || names.size() != 3 ||
          ReadWholeFile(folder + "/CAB-a") != std::string(20000, 'a') ||
          ReadWholeFile(folder + "/CAB-b") != std::string(5000, 'b') || ReadWholeFile(folder + "/c") != "c")
        failures += "round " + std::to_string(round) + ": the entry is not whole\n";
    }
    return failures;
  };
  cache.GetCache().StopScan();  // joined, so the children inherit no thread left running or unjoined
  ChildProcess first(downloadRepeatedly);
  ChildProcess second(downloadRepeatedly);
  EXPECT_EQ("", first.Wait(120));
  EXPECT_EQ("", second.Wait(120));
  const std::set<std::string> entries = FolderContents(cache.SharedFolder());
  EXPECT_EQ(1u, std::count_if(entries.begin(), entries.end(),
                              [](const std::string& path) { return IsDirectoryCreated(path); }));
}

}  // namespace
