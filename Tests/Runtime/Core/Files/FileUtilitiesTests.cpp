#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <climits>
#include <set>
#include <string>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedFileLock.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Sets the engine's current directory for one test and clears it afterwards, as shut-down does.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& path) { SetCurrentDirectory(path); }
  ~ScopedCurrentDirectory() { ClearCurrentDirectory(); }
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
};

TEST(FileUtilities, PathToAbsolutePath) {
  EXPECT_EQ("Data/level0", PathToAbsolutePath("Data/level0"));  // no current directory yet
  ScopedCurrentDirectory current("/app");
  struct Case {
    const char *path, *expected;
  };
  const Case cases[] = {{"Data/level0", "/app/Data/level0"}, {"/tmp/x", "/tmp/x"}, {"", "/app"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.expected, PathToAbsolutePath(c.path));
  }
}

// A relative data folder ("--data Data") must not be prefixed again when a resolved path is resolved twice.
TEST(FileUtilities, ARelativeCurrentDirectoryIsTakenAgainstTheWorkingDirectory) {
  char working[PATH_MAX];
  ASSERT_NE(nullptr, getcwd(working, sizeof(working)));
  ScopedCurrentDirectory current("Data");
  const std::string once = PathToAbsolutePath("mainData");
  EXPECT_EQ(std::string(working) + "/Data/mainData", once);
  EXPECT_EQ(once, PathToAbsolutePath(once));
}

TEST(FileUtilities, WholeFileReadsAndWrites) {
  TempFolder temp;
  ScopedCurrentDirectory current(temp.Path());
  ASSERT_TRUE(WriteBytesToFile("0123456789", 10, "digits.bin"));  // relative to the current directory
  EXPECT_EQ(10, GetFileLength(temp / "digits.bin"));
  EXPECT_EQ(0, GetFileLength("missing.bin"));

  char buffer[11] = {};
  EXPECT_TRUE(ReadFromFile("digits.bin", buffer, 4));
  EXPECT_EQ("0123", std::string(buffer));
  EXPECT_FALSE(ReadFromFile("digits.bin", buffer, 11));  // longer than the file
  EXPECT_FALSE(ReadFromFile("missing.bin", buffer, 1));

  std::string text = "old";
  EXPECT_TRUE(ReadStringFromFile(&text, "digits.bin"));
  EXPECT_EQ("0123456789", text);
  EXPECT_FALSE(ReadStringFromFile(&text, "missing.bin"));
  ASSERT_TRUE(WriteBytesToFile("", 0, "empty.bin"));
  EXPECT_TRUE(ReadStringFromFile(&text, "empty.bin"));
  EXPECT_EQ("", text);

  FILE* stream = OpenFileWithMode("digits.bin", 0);
  ASSERT_NE(nullptr, stream);
  std::fclose(stream);
  EXPECT_EQ(nullptr, OpenFileWithMode("digits.bin", 7));  // no such mode
}

TEST(FileUtilities, WritingIntoAMissingFolderFailsWithAReport) {
  TempFolder temp;
  const std::string path = temp / "no/such/folder.bin";
  LogCapture log;
  EXPECT_FALSE(WriteBytesToFile("x", 1, path));
  EXPECT_TRUE(log.Contains("Failed to open file at path: " + path));
  EXPECT_FALSE(IsFileCreated(path));
}

TEST(FileUtilities, CreatedTestsAndCreateDirectory) {
  TempFolder temp;
  const std::string file = temp.WriteFile("file", "x");
  const std::string folder = temp / "folder";
  EXPECT_TRUE(IsFileCreated(file));
  EXPECT_FALSE(IsDirectoryCreated(file));
  EXPECT_FALSE(IsFileCreated(folder));

  EXPECT_TRUE(CreateDirectory(folder));
  EXPECT_TRUE(IsDirectoryCreated(folder));
  EXPECT_FALSE(IsFileCreated(folder));
  EXPECT_TRUE(CreateDirectory(folder));         // already there
  EXPECT_FALSE(CreateDirectory(file));          // a file is in the way
  EXPECT_FALSE(CreateDirectory(temp / "a/b"));  // no parents are made
  struct stat status;
  ASSERT_EQ(0, stat(folder.c_str(), &status));
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(0755u & ~mask, status.st_mode & 0777u);
}

TEST(FileUtilities, FolderContentsSkipHiddenBackupAndTemporaryNames) {
  TempFolder temp;
  ASSERT_TRUE(CreateDirectory(temp / "sub"));
  for (const char* name : {"a.txt", ".hidden", "notes~", "x.TMP", "b", "y.tmpx"})
    temp.WriteFile(std::string("sub/") + name, "");
  ASSERT_TRUE(CreateDirectory(temp / "sub/CVS"));

  ScopedCurrentDirectory current(temp.Path());
  std::set<std::string> contents;
  ASSERT_TRUE(GetFolderContentsAtPath("sub", contents));
  // Names are joined to the path as given, not to its absolute form.
  EXPECT_EQ((std::set<std::string>{"sub/a.txt", "sub/b", "sub/y.tmpx"}), contents);
  EXPECT_FALSE(GetFolderContentsAtPath("missing", contents));
}

TEST(FileUtilities, RecursiveDeleteRemovesLinksWithoutFollowingThem) {
  TempFolder temp;
  const std::string outside = temp.WriteFile("outside.txt", "keep");
  ASSERT_TRUE(CreateDirectory(temp / "tree"));
  ASSERT_TRUE(CreateDirectory(temp / "tree/inner"));
  temp.WriteFile("tree/inner/file", "x");
  temp.WriteFile("tree/.hidden", "x");
  ASSERT_EQ(0, symlink(temp.Path().c_str(), (temp / "tree/inner/link-to-root").c_str()));
  ASSERT_EQ(0, symlink(outside.c_str(), (temp / "tree/link-to-file").c_str()));

  EXPECT_TRUE(DeleteFileOrDirectory(temp / "tree"));
  EXPECT_FALSE(IsDirectoryCreated(temp / "tree"));
  EXPECT_TRUE(IsFileCreated(outside));
  EXPECT_NE(0, DeleteFileOrDirectoryRecursive(temp / "tree"));
  EXPECT_FALSE(DeleteFileOrDirectory(temp / "tree"));

  EXPECT_TRUE(DeleteFileOrDirectory(outside));
  EXPECT_FALSE(IsFileCreated(outside));
}

TEST(FileUtilities, InUseWhenAnyListedFileIsLocked) {
  TempFolder temp;
  ASSERT_TRUE(CreateDirectory(temp / "cache"));
  ASSERT_TRUE(CreateDirectory(temp / "cache/inner"));
  const std::string file = temp.WriteFile("cache/inner/data", "x");
  const std::string hidden = temp.WriteFile("cache/.lock", "x");

  EXPECT_FALSE(IsFileOrDirectoryInUse(temp / "cache"));
  EXPECT_FALSE(IsFileOrDirectoryInUse(temp / "missing"));
  {
    ScopedFileLock lock(hidden);  // skipped names are not examined
    EXPECT_FALSE(IsFileOrDirectoryInUse(temp / "cache"));
  }
  {
    ScopedFileLock lock(file);
    EXPECT_TRUE(IsFileOrDirectoryInUse(file));
    EXPECT_TRUE(IsFileOrDirectoryInUse(temp / "cache"));
  }
  // The check leaves no lock of its own behind.
  EXPECT_FALSE(IsFileOrDirectoryInUse(file));
  ScopedFileLock again(file);
}

TEST(FileUtilities, MoveFileOrDirectory) {
  TempFolder temp;
  const std::string from = temp.WriteFile("from", "x");
  EXPECT_TRUE(MoveFileOrDirectory(from, temp / "to"));
  EXPECT_FALSE(IsFileCreated(from));
  EXPECT_TRUE(IsFileCreated(temp / "to"));
  EXPECT_FALSE(MoveFileOrDirectory(from, temp / "again"));
}

}  // namespace
