#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"
#include "Tests/Support/LogCapture.h"

namespace bridgetest {
namespace {

class ScriptInvocation : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    worker = zemra::MakeRef<Worker>();
    g_LogTypes.clear();
    SetLogCallback(&ScriptInvocation::RecordLogType, false);
  }
  void TearDown() override {
    SetLogCallback(nullptr, false);
    BridgeTest::TearDown();
  }
  static void RecordLogType(const std::string& message, const std::string&, int logType) {
    g_LogTypes.emplace_back(logType, message);
  }
  static inline std::vector<std::pair<int, std::string>> g_LogTypes;

  const zemra::MethodInfo* Method(const char* name) {
    return Scripting::FindMethod(FindGameClass("Worker"), name, -1);
  }

  zemra::Ref<Worker> worker;
};

TEST_F(ScriptInvocation, AThrownExceptionIsCaughtStoredAndLoggedWithItsContext) {
  ScriptingInvocation invocation(Method("Fail"));
  invocation.object = worker.Get();
  invocation.logContext = -1234;
  LogCapture log;
  zemra::Ref<zemra::Exception> thrown;
  EXPECT_EQ(nullptr, invocation.Invoke(&thrown).Get());
  ASSERT_NE(nullptr, thrown.Get());
  EXPECT_EQ(thrown.Get(), invocation.exception.Get());
  EXPECT_EQ("System.ArgumentException", thrown->GetClass()->GetFullName());
  ASSERT_EQ(1u, g_LogTypes.size());
  EXPECT_EQ(kLogTypeException, g_LogTypes[0].first);
  EXPECT_EQ("boom", g_LogTypes[0].second);
  EXPECT_TRUE(log.Contains("boom\n")) << log.Text();
}

TEST_F(ScriptInvocation, WithLoggingClearedTheExceptionIsOnlyStored) {
  ScriptingInvocationNoArgs invocation(Method("Fail"));
  invocation.object = worker.Get();
  invocation.logException = false;
  LogCapture log;
  EXPECT_EQ(nullptr, invocation.Invoke().Get());
  ASSERT_NE(nullptr, invocation.exception.Get());
  EXPECT_TRUE(log.Empty()) << log.Text();
  EXPECT_TRUE(g_LogTypes.empty());
}

TEST_F(ScriptInvocation, APrefixGoesDirectlyBeforeTheMessage) {
  const auto thrown = zemra::MakeRef<zemra::InvalidOperationException>("late");
  {
    LogCapture log;
    LogScriptingException(thrown.Get(), 0, "Coroutine: ");
    EXPECT_TRUE(log.Contains("Coroutine: late\n")) << log.Text();
  }
  LogCapture log;
  LogScriptingException(thrown.Get(), 0, "");
  EXPECT_EQ(0u, log.Text().find("late\n")) << log.Text();
}

TEST_F(ScriptInvocation, ArgumentsArriveInTheirKinds) {
  ScriptingInvocation sum(Method("Sum"));
  sum.object = worker.Get();
  sum.Arguments().AddInt(1);
  sum.Arguments().AddInt(20);
  sum.Arguments().AddInt(300);
  EXPECT_EQ(321, zemra::Unbox<int32_t>(sum.Invoke().Get()));

  ScriptingInvocation scale(Method("Scale"));
  scale.object = worker.Get();
  scale.Arguments().AddFloat(1.25f);
  EXPECT_EQ(2.5f, zemra::Unbox<float>(scale.Invoke().Get()));

  ScriptingInvocation echo(FindGameClass("Worker"), "Echo");
  echo.object = worker.Get();
  echo.Arguments().AddString("h\xC3\xA9");
  EXPECT_EQ("h\xC3\xA9", ScriptingStringToUTF8(zemra::As<zemra::String>(echo.Invoke().Get())));

  ScriptingInvocation negate(Method("Negate"));
  negate.object = worker.Get();
  negate.Arguments().AddBoolean(2);
  EXPECT_EQ(ScriptingArguments::kBoolean, negate.Arguments().GetKind(0));
  EXPECT_EQ(1, *static_cast<const int32_t*>(negate.Arguments().GetArguments()[0].pointer))
      << "2 is stored as 1";
  EXPECT_FALSE(negate.InvokeBool());
}

TEST_F(ScriptInvocation, SurplusArgumentsAreDroppedOnlyWhenAsked) {
  ScriptingInvocation count(Method("Count"));
  count.object = worker.Get();
  count.Arguments().AddInt(5);
  count.Arguments().AddInt(6);
  count.Arguments().AddInt(7);
  EXPECT_FALSE(count.Check());
  EXPECT_EQ(nullptr, count.InvokeChecked().Get());
  count.AdjustArgumentCount();
  EXPECT_EQ(1, count.Arguments().GetCount());
  EXPECT_TRUE(count.Check());
  EXPECT_EQ(5, zemra::Unbox<int32_t>(count.InvokeChecked().Get()));
}

TEST_F(ScriptInvocation, BooleanResults) {
  ScriptingInvocation ready(Method("IsReady"));
  ready.object = worker.Get();
  EXPECT_TRUE(ready.InvokeBool());
  worker->ready = false;
  EXPECT_FALSE(ready.InvokeBool());
  ScriptingInvocation failing(Method("Fail"));
  failing.object = worker.Get();
  failing.logException = false;
  EXPECT_FALSE(failing.InvokeBool());
}

TEST_F(ScriptInvocation, MethodsFoundByClassName) {
  const ScriptingInvocation found("Assembly-CSharp.dll", "", "Worker", "IsReady");
  EXPECT_EQ(Method("IsReady"), found.method);
  const ScriptingInvocation missingClass("Assembly-CSharp.dll", "", "Nobody", "IsReady");
  EXPECT_EQ(nullptr, missingClass.method);
  const ScriptingInvocation missingMethod("Assembly-CSharp.dll", "", "Worker", "Nothing");
  EXPECT_EQ(nullptr, missingMethod.method);
}

TEST(ScriptingArgumentsDeathTest, AnEleventhArgumentIsRefused) {
  EXPECT_DEATH(
      {
        ScriptingArguments arguments;
        for (int i = 0; i <= ScriptingArguments::kMaxArguments; ++i)
          arguments.AddInt(i);
      },
      "");
}

}  // namespace
}  // namespace bridgetest
