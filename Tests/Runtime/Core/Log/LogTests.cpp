#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Tests/Support/LogCapture.h"

namespace {

struct ConsoleFormatCase {
  const char* name;
  const char* message;
  const char* consoleStackTrace;  // null: direct call without a console stack trace
  int errorNumber;
  const char* file;
  int line;
  const char* expected;
};

TEST(Log, ConsoleFormats) {
  const ConsoleFormatCase cases[] = {
      {"report without error number", "Foo", "", 0, "", 123, "Foo\n \n(Filename:  Line: 123)\n\n"},
      {"report with error number", "Foo", "", 7, "a", 3, "Foo\n \n(Error: 7 Filename: a Line: 3)\n\n"},
      {"single line, no error number", "Foo", nullptr, 0, "f", 1, "Foo (Filename: f Line: 1)\n"},
      {"single line, error number", "Foo", nullptr, 9, "f", 1, "Foo (Error: 9 Filename: f Line: 1)\n"},
      {"message with its own line feed", "a\nb", nullptr, 0, "f", 2, "a\nb \n(Filename: f Line: 2)\n\n"},
      {"stack trace appended", "Foo", "trace", 0, "f", 4, "Foo\ntrace \n(Filename: f Line: 4)\n\n"},
  };
  for (const ConsoleFormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    LogMessageToCallbacksAndConsole(c.message, "", c.consoleStackTrace, c.errorNumber, c.file, c.line,
                                    kModeError, 0, 0);
    EXPECT_EQ(c.expected, log.Text());
  }
}

TEST(Log, DebugLogMessageAlwaysTakesTheTwoLineForm) {
  LogCapture log;
  DebugLogMessage("Foo", 7, "a", 3, kModeError);
  EXPECT_EQ("Foo\n \n(Error: 7 Filename: a Line: 3)\n\n", log.Text());
}

struct ModeCase {
  int mode;
  int logType;
  int consoleLevel;
};

TEST(Log, ModeSelectsLogTypeAndConsoleLevel) {
  const ModeCase cases[] = {
      {0x1, kLogTypeError, 0},       {0x2, kLogTypeAssert, 1},     {0x4, kLogTypeLog, 3},
      {0x80, kLogTypeWarning, 2},    {0x200, kLogTypeWarning, 2},  {0x400, kLogTypeLog, 3},
      {0x804, kLogTypeError, 3},     {0x1000, kLogTypeWarning, 0}, {0x20104, kLogTypeException, 3},
      {0x8011, kLogTypeError, 0},    {0x4400, kLogTypeLog, 3},     {0x4100, kLogTypeError, 0},
      {0x40200, kLogTypeWarning, 2}, {0x100000, kLogTypeError, 0}, {0x4000, kLogTypeLog, 0},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(c.logType, LogTypeForMode(c.mode));
    LogCapture log;
    DebugLogMessage("m", 0, "", 1, c.mode);
    ASSERT_EQ(1u, log.Lines().size());
    EXPECT_EQ(c.consoleLevel, log.Lines()[0].level);
  }
}

// The callback of the test in progress records here; callbacks are plain functions.
std::vector<std::pair<std::string, int>>* g_Received = nullptr;

void RecordingCallback(const std::string& message, const std::string& stackTrace, int logType) {
  g_Received->push_back({message + "|" + stackTrace, logType});
}

class LogCallbackTest : public testing::Test {
 protected:
  void SetUp() override { g_Received = &m_Received; }
  void TearDown() override {
    SetLogCallback(nullptr, false);
    SetLogPreprocessHook(nullptr);
    g_Received = nullptr;
  }
  std::vector<std::pair<std::string, int>> m_Received;
};

TEST_F(LogCallbackTest, CallbackGetsMessageStackTraceAndType) {
  LogCapture log;
  SetLogCallback(&RecordingCallback, false);
  DebugLogMessage("hello", 0, "", 1, 0x804);
  ASSERT_EQ(1u, m_Received.size());
  EXPECT_EQ("hello|", m_Received[0].first);
  EXPECT_EQ(kLogTypeError, m_Received[0].second);
}

TEST_F(LogCallbackTest, WorkerThreadReportsSkipTheMainThreadOnlyCallback) {
  LogCapture log;
  SetLogCallback(&RecordingCallback, false);
  std::thread worker([] { DebugLogMessage("from worker", 0, "", 1, kModeLog); });
  worker.join();
  EXPECT_TRUE(m_Received.empty());
  EXPECT_TRUE(log.Contains("from worker"));

  SetLogCallback(&RecordingCallback, true);
  std::thread second([] { DebugLogMessage("from worker", 0, "", 1, kModeLog); });
  second.join();
  EXPECT_EQ(1u, m_Received.size());
}

void ReportingCallback(const std::string& message, const std::string& stackTrace, int logType) {
  RecordingCallback(message, stackTrace, logType);
  DebugLogMessage("nested", 0, "", 1, kModeError);
}

TEST_F(LogCallbackTest, ReportFromInsideTheCallbackIsDropped) {
  LogCapture log;
  SetLogCallback(&ReportingCallback, false);
  DebugLogMessage("outer", 0, "", 1, kModeError);
  EXPECT_EQ(1u, m_Received.size());
  EXPECT_FALSE(log.Contains("nested"));
  EXPECT_TRUE(log.Contains("outer"));
}

void StackTraceHook(const std::string& message, std::string& callbackStackTrace,
                    std::string& consoleStackTrace, int, std::string& file, int* line, int mode, int) {
  DebugLogMessage("logged by the hook", 0, "", 1, kModeError);  // must not recurse
  consoleStackTrace = "Trace.Method ()";
  if (!(mode & kLogMayIgnoreLineNumber))
    consoleStackTrace = FormatString("%s\n[%s line %d]", consoleStackTrace.c_str(), file.c_str(), *line);
  callbackStackTrace = "cb:" + message;
  file = "Script.cs";
  *line = 42;
}

TEST_F(LogCallbackTest, PreprocessHookAddsStackTracesAndMayMoveFileAndLine) {
  LogCapture log;
  SetLogCallback(&RecordingCallback, false);
  SetLogPreprocessHook(&StackTraceHook);
  DebugLogMessage("boom", 0, "Engine.cpp", 7, kModeError);
  EXPECT_EQ("boom\nTrace.Method ()\n[Engine.cpp line 7] \n(Filename: Script.cs Line: 42)\n\n", log.Text());
  ASSERT_EQ(1u, m_Received.size());
  EXPECT_EQ("boom|cb:boom", m_Received[0].first);
}

int g_HookResult = 0;
int CountingHook(int, const char*, va_list) {
  return g_HookResult;
}

TEST(Log, ConsoleHookResultDecidesWhetherStandardOutputIsWritten) {
  for (int result : {0, 1}) {
    SCOPED_TRACE(result);
    g_HookResult = result;
    SetPrintfConsoleHook(&CountingHook);
    testing::internal::CaptureStdout();
    PrintfConsole("visible?%d\n", result);
    const std::string written = testing::internal::GetCapturedStdout();
    SetPrintfConsoleHook(nullptr);
    EXPECT_EQ(result == 1 ? "visible?1\n" : "", written);
  }
}

TEST(Log, FormatStringCutsAtTheBuffer) {
  const std::string longText(20000, 'x');
  EXPECT_EQ(std::string(10239, 'x'), FormatString("%s", longText.c_str()));
  EXPECT_EQ("7 ab", FormatString("%d %s", 7, "ab"));
}

TEST(Log, PrintLongTextToConsoleSplitsAtBreaksAndLength) {
  {
    LogCapture log;
    PrintLongTextToConsole("\r\nab\r\n\r\ncd");
    EXPECT_EQ("ab\ncd\n", log.Text());
  }
  {
    LogCapture log;
    const std::string text(3000, 'y');
    PrintLongTextToConsole(text.c_str());
    ASSERT_EQ(3u, log.Lines().size());
    EXPECT_EQ(1024u, log.Lines()[0].text.size());
    EXPECT_EQ(1024u, log.Lines()[1].text.size());
    EXPECT_EQ(955u, log.Lines()[2].text.size());
  }
}

}  // namespace
