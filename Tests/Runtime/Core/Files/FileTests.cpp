#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace {

std::string ReadAll(File& file, int size) {
  std::string text(static_cast<size_t>(size), '\0');
  text.resize(static_cast<size_t>(file.Read(text.data(), size)));
  return text;
}

TEST(File, OpenFailureIsReportedUnlessSilent) {
  TempFolder temp;
  const std::string missing = temp / "missing.bin";
  struct Case {
    int flags;
    bool reported;
  };
  const Case cases[] = {{0, true}, {File::kSilentReturnOnOpenFail, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    LogCapture log;
    File file;
    EXPECT_FALSE(file.Open(missing, File::kReadPermission, c.flags));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(c.reported, log.Contains("Failed to open file at path: " + missing));
  }
}

// Appears whole (written aside, then renamed), so the opener never sees it half-written.
int CreateFileLater(void* data) {
  const std::string& path = *static_cast<std::string*>(data);
  Thread::Sleep(0.3);
  TempFolder::WriteFileAt(path + ".part", "late");
  return std::rename((path + ".part").c_str(), path.c_str());
}

TEST(File, RetryWaitsForAFileThatAppearsLater) {
  TempFolder temp;
  std::string path = temp / "late.bin";
  Thread writer;
  ASSERT_TRUE(writer.Run(&CreateFileLater, &path));
  LogCapture log;
  File file;
  const bool opened =
      file.Open(path, File::kReadPermission, File::kRetryOnOpenFail | File::kSilentReturnOnOpenFail);
  writer.WaitForExit(false);
  ASSERT_TRUE(opened);
  EXPECT_EQ("late", ReadAll(file, 16));
  file.Close();
  EXPECT_TRUE(log.Empty());
}

TEST(File, RetryGivesUpAfterFiveAttemptsSilentlyWhenAsked) {
  TempFolder temp;
  LogCapture log;
  File file;
  const double start = GetTimeSinceStartup();
  EXPECT_FALSE(file.Open(temp / "never.bin", File::kReadPermission,
                         File::kRetryOnOpenFail | File::kSilentReturnOnOpenFail));
  // Four waits of 0.2 seconds between the five attempts.
  EXPECT_GE(GetTimeSinceStartup() - start, 0.75);
  EXPECT_TRUE(log.Empty());
}

TEST(File, OperationsWithoutAnOpenStreamAreReported) {
  File file;
  char buffer[4];
  LogCapture log;
  EXPECT_EQ(0, file.Read(buffer, 4));
  EXPECT_EQ(0, file.ReadAt(0, buffer, 4));
  EXPECT_TRUE(log.Contains("Reading failed because the file was not opened"));
  log.Clear();
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_FALSE(file.WriteAt(0, "x", 1));
  EXPECT_TRUE(log.Contains("Writing failed because the file was not opened"));
  log.Clear();
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(log.Empty());
}

TEST(File, PositionFollowsReadsAndWrites) {
  TempFolder temp;
  const std::string path = temp / "data.bin";
  File file;
  ASSERT_TRUE(file.Open(path, File::kWritePermission));
  EXPECT_TRUE(file.Write("hello", 5));
  EXPECT_TRUE(file.WriteAt(10, "world", 5));  // past the end: the gap reads as zeros
  EXPECT_EQ(15, file.GetPosition());
  EXPECT_TRUE(file.Close());
  EXPECT_EQ("", file.GetPath());

  ASSERT_TRUE(file.Open(path, File::kReadPermission));
  EXPECT_EQ(path, file.GetPath());
  EXPECT_EQ("hel", ReadAll(file, 3));
  EXPECT_EQ(3, file.GetPosition());
  char buffer[8] = {};
  EXPECT_EQ(5, file.ReadAt(10, buffer, 8));  // short read at the end of the file
  EXPECT_EQ("world", std::string(buffer, 5));
  EXPECT_EQ(15, file.GetPosition());
  EXPECT_EQ(0, file.Read(buffer, 8));  // at the end: nothing, position kept
  EXPECT_EQ(15, file.GetPosition());
  EXPECT_EQ(2, file.ReadAt(4, buffer, 2));
  EXPECT_EQ(std::string("o\0", 2), std::string(buffer, 2));
  file.Close();
}

TEST(File, AppendStartsAtTheEndAndReadWriteMixes) {
  TempFolder temp;
  const std::string path = temp.WriteFile("log.txt", "abc");
  File file;
  ASSERT_TRUE(file.Open(path, File::kAppendPermission));
  EXPECT_EQ(3, file.GetPosition());
  EXPECT_TRUE(file.Write("def", 3));
  EXPECT_EQ(6, file.GetPosition());
  file.Close();

  ASSERT_TRUE(file.Open(path, File::kReadWritePermission));
  EXPECT_EQ("ab", ReadAll(file, 2));
  EXPECT_TRUE(file.Write("X", 1));  // replaces 'c' in place
  EXPECT_EQ("de", ReadAll(file, 2));
  EXPECT_TRUE(file.WriteAt(0, "Y", 1));
  file.Close();

  std::string contents;
  ASSERT_TRUE(ReadStringFromFile(&contents, path));
  EXPECT_EQ("YbXdef", contents);
}

TEST(File, ReadAtOnlySeeksWhenTheOffsetMoves) {
  // A pipe cannot seek: reading at the current position works, any other offset fails and loses the position.
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  ASSERT_EQ(6, write(fds[1], "abcdef", 6));
  close(fds[1]);
  File file;
  ASSERT_TRUE(file.Open("/proc/self/fd/" + std::to_string(fds[0]), File::kReadPermission));
  char buffer[3];
  EXPECT_EQ(3, file.ReadAt(0, buffer, 3));
  EXPECT_EQ(3, file.ReadAt(3, buffer, 3));
  EXPECT_EQ("def", std::string(buffer, 3));
  LogCapture log;
  EXPECT_EQ(0, file.ReadAt(1, buffer, 3));
  EXPECT_EQ(-1, file.GetPosition());
  EXPECT_FALSE(file.WriteAt(0, "x", 1));
  EXPECT_TRUE(log.Empty());  // seek failures are silent
  file.Close();
  close(fds[0]);
}

}  // namespace
