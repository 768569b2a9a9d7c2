#include <gtest/gtest.h>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/StackTraceUtility.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace stacktracetest {

using apitest::Managed;
using apitest::Text;
using OrvexEngine::StackTraceUtility;

std::string Postprocess(const char* raw, bool strip) {
  return Text(StackTraceUtility::PostprocessStacktrace(Managed(raw).Get(), strip));
}

TEST(StackTraceUtility, PostprocessingCleansRawTraces) {
  StackTraceUtility::SetProjectFolder(Managed("/home/dev/project/").Get());
  struct Case {
    const char* raw;
    bool strip;
    const char* cleaned;
  };
  const Case cases[] = {
      {"  at Game.Hero:Cast () [0x00000] in /home/dev/project/Assets/Hero.cs:12\n", false,
       "Game.Hero:Cast () (at Assets/Hero.cs:12)\n"},
      {"Managed Stacktrace:\n\n  at Game.Hero:Cast ()\n", false, "Game.Hero:Cast ()\n"},
      {"at (wrapper managed-to-native) Game.Native:Call ()\nat Game.Hero:Cast ()", false,
       "Game.Hero:Cast ()\n"},
      {"at (wrapper remoting-invoke) Game.Hero:Cast ()", false, " Game.Hero:Cast ()\n"},
      {"at Game.Hero:Cast () in C:\\work\\Hero.cs", false, "Game.Hero:Cast () in C:/work/Hero.cs\n"},
      // With strip: runtime frames go, a system frame before game code keeps its name only, Debug's own
      // frames go, and nothing after a native dump is kept.
      {"System.A:B () [0x0001]\nSystem.C:D ()\nGame.Hero:Cast ()", true,
       "System.C:D ()\nGame.Hero:Cast ()\n"},
      {"System.C:D () [0x0001]\nGame.Hero:Cast ()", true, "System.C:D ()\nGame.Hero:Cast ()\n"},
      {"at OrvexEngine.Debug.Log (System.Object)\nGame.Hero:Cast ()", true, "Game.Hero:Cast ()\n"},
      {"Game.Hero:Cast "
       "()\n=================================================================\nGame.Lost:Frame ()",
       true, "Game.Hero:Cast ()\n"},
      {"System.A:B () [0x0001]\nSystem.C:D ()\nGame.Hero:Cast ()", false,
       "System.A:B () [0x0001]\nSystem.C:D ()\nGame.Hero:Cast ()\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(c.cleaned, Postprocess(c.raw, c.strip));
  }
  EXPECT_EQ("", Text(StackTraceUtility::PostprocessStacktrace(nullptr, true)));
  StackTraceUtility::SetProjectFolder(Managed("").Get());
  EXPECT_EQ("Game.Hero:Cast () (at /home/dev/project/Assets/Hero.cs:12)\n",
            Postprocess("at Game.Hero:Cast () [0x00000] in /home/dev/project/Assets/Hero.cs:12", false))
      << "without a project folder paths stay whole";
}

TEST(StackTraceUtility, ExceptionsGiveTheInnermostMessageAndTheChainedTraces) {
  const zemra::Ref<zemra::Exception> innermost = zemra::ArgumentException("inner detail").Clone();
  const zemra::Ref<zemra::Exception> middle =
      zemra::MakeRef<zemra::Exception>(zemra::String::FromUtf8("   "), innermost);
  const zemra::Ref<zemra::Exception> outer = zemra::MakeRef<zemra::Exception>("outer", middle);
  auto message = zemra::Array<zemra::String>::New(1);
  auto trace = zemra::Array<zemra::String>::New(1);
  StackTraceUtility::ExtractStringFromExceptionInternal(outer.Get(), message.Get(), trace.Get());
  EXPECT_EQ("ArgumentException: inner detail", Text((*message)[0]));
  const std::string text = Text((*trace)[0]);
  // Outer exceptions come first as re-throw lines; a blank message gives the type alone.
  const size_t middleLine = text.find("Rethrow as Exception\n");
  const size_t outerLine = text.find("Rethrow as Exception: outer\n");
  ASSERT_NE(std::string::npos, middleLine) << text;
  ASSERT_NE(std::string::npos, outerLine) << text;
  EXPECT_LT(middleLine, outerLine);
  EXPECT_EQ(0u, Text(StackTraceUtility::ExtractStringFromException(outer.Get()))
                    .find("ArgumentException: inner detail\n"));
  EXPECT_THROW(StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, message.Get(), trace.Get()),
               zemra::ArgumentException);
  EXPECT_THROW(
      StackTraceUtility::ExtractStringFromExceptionInternal(Managed("no").Get(), message.Get(), trace.Get()),
      zemra::ArgumentException);
}

TEST(StackTraceUtility, SystemLinesByPrefix) {
  EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(Managed("System.Collections.List:Add ()").Get()));
  EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(Managed("zemra.Runtime:Invoke ()").Get()));
  EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(Managed("Game.Hero:Cast ()").Get()));
  EXPECT_EQ("", Text(StackTraceUtility::ExtractStackTrace())) << "no managed frames run in a plain test";
}

}  // namespace stacktracetest
