#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStackTrace.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"
#include "Tests/Support/LogCapture.h"

namespace bridgetest {
namespace {

// Runs raise and returns what was thrown, as the managed caller would catch it.
template <class Raise>
zemra::Ref<zemra::Exception> Caught(Raise raise) {
  try {
    raise();
  } catch (const zemra::Exception& exception) {
    return exception.Clone();
  }
  return nullptr;
}

TEST(ScriptingExceptions, RaisesTheNamedClassWithTheFormattedMessage) {
  struct RaiseCase {
    const char* className;
    zemra::Ref<zemra::Exception> thrown;
    const char* message;
  };
  const RaiseCase cases[] = {
      {"System.ArgumentException", Caught([] { Scripting::RaiseArgumentException("bad %s %d", "value", 3); }),
       "bad value 3"},
      {"System.IndexOutOfRangeException", Caught([] { Scripting::RaiseOutOfRangeException("index %d", 9); }),
       "index 9"},
      {"System.NullReferenceException",
       Caught([] { Scripting::RaiseNullExceptionObject("no %s", "target"); }), "no target"},
      {"System.Security.SecurityException", Caught([] { Scripting::RaiseSecurityException("denied"); }),
       "denied"},
      {"System.InvalidOperationException", Caught([] {
         Scripting::RaiseManagedExceptionOfClass("System", "InvalidOperationException", "state");
       }),
       "state"},
      {"System.NullReferenceException", Caught([] { Scripting::RaiseNullException(nullptr); }), ""},
      {"System.NullReferenceException", Caught([] { Scripting::RequireNonNull(static_cast<int*>(nullptr)); }),
       "(null)"},
      {"System.NullReferenceException", Caught([] { Scripting::RequireNonNull(0); }), "(null)"},
  };
  for (const RaiseCase& c : cases) {
    SCOPED_TRACE(c.className);
    ASSERT_NE(nullptr, c.thrown.Get());
    EXPECT_EQ(c.className, c.thrown->GetClass()->GetFullName());
    EXPECT_EQ(c.message, c.thrown->GetMessageUtf8());
  }
  int value = 5;
  EXPECT_EQ(&value, Scripting::RequireNonNull(&value));
  EXPECT_EQ(4, Scripting::RequireNonNull(4));
}

TEST(ScriptingExceptions, LongMessagesAreCutToTheBuffer) {
  const std::string longText(6000, 'x');
  const zemra::Ref<zemra::Exception> thrown =
      Caught([&] { Scripting::RaiseArgumentException("%s", longText.c_str()); });
  ASSERT_NE(nullptr, thrown.Get());
  EXPECT_EQ(std::string(Scripting::kExceptionMessageBufferSize - 1, 'x'), thrown->GetMessageUtf8());
}

class StackTraces : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    SetLogCallback(&StackTraces::RecordCallback, false);
    g_Callbacks.clear();
  }
  void TearDown() override {
    SetLogPreprocessHook(nullptr);
    SetLogCallback(nullptr, false);
    BridgeTest::TearDown();
  }
  struct CallbackEntry {
    std::string message;
    std::string stackTrace;
    int logType;
  };
  static void RecordCallback(const std::string& message, const std::string& stackTrace, int logType) {
    g_Callbacks.push_back({message, stackTrace, logType});
  }
  static inline std::vector<CallbackEntry> g_Callbacks;
};

TEST_F(StackTraces, ExceptionStringsComeFromTheStackTraceUtility) {
  const auto thrown = zemra::MakeRef<zemra::ArgumentException>("broken");
  Scripting::ExceptionStrings strings;
  Scripting::ExtractExceptionStrings(thrown.Get(), strings);
  EXPECT_EQ("broken", strings.message);
  EXPECT_EQ(thrown->GetStackTrace(), strings.rawStackTrace);
  EXPECT_EQ("stripped(" + thrown->GetStackTrace() + ")", strings.stackTrace);
  EXPECT_EQ("currently not available on zemra", strings.file);
  EXPECT_EQ(-1, strings.line);
  EXPECT_EQ(0, strings.errorNumber);

  // A second exception while extracting is reported and leaves the record as it was.
  GetStackTraceScript().throwOnExtractStrings = true;
  Scripting::ExceptionStrings untouched;
  untouched.message = "kept";
  LogCapture log;
  Scripting::ExtractExceptionStrings(thrown.Get(), untouched);
  EXPECT_EQ("kept", untouched.message);
  EXPECT_EQ(0, untouched.line);
  EXPECT_TRUE(
      log.Contains("Couldn't extract exception string from exception (another exception of class "
                   "'NullReferenceException' was thrown while processing the stack trace)"));
}

TEST_F(StackTraces, TheProjectFolderIsSentOnceBeforeTheFirstPostprocessing) {
  std::string out = "unchanged";
  Scripting::PostprocessStacktrace("at A", out);
  EXPECT_EQ("stripped(at A)", out);
  Scripting::PostprocessStacktrace("at B", out);
  const std::vector<std::string>& events = GetStackTraceScript().events;
  EXPECT_EQ(1, std::count(events.begin(), events.end(), "SetProjectFolder:KBZJJUZGKMTUPXUNHBMZ"));
  EXPECT_EQ("SetProjectFolder:KBZJJUZGKMTUPXUNHBMZ", events.front());

  GetStackTraceScript().throwOnPostprocess = true;
  LogCapture log;
  out = "unchanged";
  Scripting::PostprocessStacktrace("at C", out);
  EXPECT_EQ("unchanged", out);
  EXPECT_TRUE(log.Contains("Failed to postprocess stacktrace\n"));
}

TEST_F(StackTraces, WithoutPostprocessStacktraceTheTextStays) {
  TestScriptingManager lite({"OrvexEngineLite.dll"});
  std::string out = "unchanged";
  Scripting::PostprocessStacktrace("at D", out);
  EXPECT_EQ("unchanged", out);
  const std::vector<std::string>& events = GetStackTraceScript().events;
  EXPECT_EQ(1, std::count(events.begin(), events.end(), "SetProjectFolder:KBZJJUZGKMTUPXUNHBMZ"));
}

TEST_F(StackTraces, LogMessagesOnTheMainThreadGetTheManagedStackTrace) {
  SetLogPreprocessHook(&Scripting::ExtractLogStacktrace);
  GetStackTraceScript().stackTrace = "at Game.Player.Update ()";
  struct LogCase {
    const char* what;
    int mode;
    std::string console;   // the stack trace printed below the message
    std::string callback;  // what the log callback receives
  };
  const LogCase cases[] = {
      {"with file and line", kModeError, "at Game.Player.Update ()\n[Player.cs line 12]",
       "stripped(at Game.Player.Update ()\n[Player.cs line 12])"},
      {"line number may be ignored", kModeError | kLogMayIgnoreLineNumber, "at Game.Player.Update ()",
       "stripped(at Game.Player.Update ())"},
      {"no extraction asked", kModeError | kLogDontExtractStacktrace, "", ""},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    g_Callbacks.clear();
    DebugLogMessage("hit", 0, "Player.cs", 12, c.mode);
    EXPECT_TRUE(log.Contains("hit\n" + c.console + " ")) << log.Text();
    ASSERT_EQ(1u, g_Callbacks.size());
    EXPECT_EQ(c.callback, g_Callbacks[0].stackTrace);
  }

  // An empty managed stack trace: nothing added, nothing postprocessed.
  GetStackTraceScript().stackTrace.clear();
  const size_t eventsBefore = GetStackTraceScript().events.size();
  LogCapture log;
  DebugLogMessage("quiet", 0, "Player.cs", 3, kModeLog);
  EXPECT_TRUE(log.Contains("quiet\n \n(Filename: Player.cs Line: 3)")) << log.Text();
  EXPECT_EQ(eventsBefore, GetStackTraceScript().events.size());
}

TEST_F(StackTraces, FailuresAndOtherThreadsLeaveTheLogAlone) {
  SetLogPreprocessHook(&Scripting::ExtractLogStacktrace);
  GetStackTraceScript().stackTrace = "at X";
  GetStackTraceScript().throwOnExtract = true;
  {
    LogCapture log;
    DebugLogMessage("first", 0, "A.cs", 1, kModeError);
    EXPECT_TRUE(log.Contains("Failed to extract zemra stacktrace from Log message\n"));
    EXPECT_TRUE(log.Contains("first\n \n(Filename: A.cs Line: 1)"));
  }
  GetStackTraceScript().throwOnExtract = false;
  LogCapture log;
  Thread thread;
  ASSERT_TRUE(thread.Run(
      [](void*) {
        DebugLogMessage("from a worker", 0, "B.cs", 2, kModeError);
        return 0;
      },
      nullptr));
  thread.WaitForExit(false);
  EXPECT_TRUE(log.Contains("from a worker\n \n(Filename: B.cs Line: 2)")) << log.Text();
  EXPECT_FALSE(log.Contains("at X"));
}

// Script methods that call each other directly have no invocation of their own: their frames come from the
// native stack, and both log paths must still show every one of them.
TEST_F(StackTraces, EveryManagedFrameOfADirectCallChainReachesTheLog) {
  SetLogPreprocessHook(&Scripting::ExtractLogStacktrace);
  GetStackTraceScript().currentFrames = true;
  const std::string chain =
      "at Chain.Inner (System.Boolean)\n"
      "at Chain.Middle (System.Boolean)\n"
      "at Chain.Outer (System.Boolean)\n";
  const zemra::Ref<zemra::Object> script = zemra::ScriptRuntime::ObjectNew(FindGameClass("Chain"));
  for (const bool raise : {true, false}) {
    SCOPED_TRACE(raise ? "an exception through ExtractExceptionStrings" : "an error through the log hook");
    LogCapture log;
    g_Callbacks.clear();
    ScriptingInvocation invocation(script->GetClass(), "Outer");
    invocation.object = script;
    invocation.Arguments().AddBoolean(raise);
    invocation.Invoke();
    ASSERT_EQ(1u, g_Callbacks.size());
    const std::string& trace = g_Callbacks[0].stackTrace;
    if (raise) {
      // The exception's own trace, recorded where it was made, in the runtime's frame format.
      EXPECT_EQ(
          "stripped(  at Chain.Inner (System.Boolean)\n  at Chain.Middle (System.Boolean)\n"
          "  at Chain.Outer (System.Boolean)\n)",
          trace);
    } else {
      // The frames of the moment, the hook's own "[file line N]" after them.
      EXPECT_THAT(trace, testing::StartsWith("stripped(" + chain + "\n[ line "));
    }
  }
}

TEST_F(StackTraces, AReportMadeInsideTheHookIsDropped) {
  SetLogPreprocessHook(&Scripting::ExtractLogStacktrace);
  GetStackTraceScript().stackTrace = "at Y";
  GetStackTraceScript().logInsideExtract = "reported while extracting";
  LogCapture log;
  DebugLogMessage("outer", 0, "C.cs", 5, kModeError);
  EXPECT_FALSE(log.Contains("reported while extracting"));
  EXPECT_TRUE(log.Contains("outer\nat Y\n[C.cs line 5]")) << log.Text();
  EXPECT_EQ(1u, g_Callbacks.size());
}

}  // namespace
}  // namespace bridgetest
