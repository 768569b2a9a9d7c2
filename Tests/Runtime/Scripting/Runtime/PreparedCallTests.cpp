// The engine's per-frame calls into scripts: prepared thunks, a pass over many targets, and the records
// they leave for stack traces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/PreparedCalls.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"

namespace prepared {

using namespace zemra;

class Walker : public Object {
  ZEMRA_CLASS(Walker, Object)

 public:
  void Update() { calls.push_back("Walker.Update"); }
  void LateUpdate() { calls.push_back("Walker.LateUpdate"); }
  virtual void Step() { calls.push_back("Walker.Step"); }
  int32_t Distance() {
    calls.push_back("Walker.Distance");
    return 3;
  }
  void Fail() { throw InvalidOperationException(("failed " + std::to_string(++failures)).c_str()); }
  // Inlined into its prepared thunk even in unoptimised builds, so no native frame of its own names it.
  [[gnu::always_inline]] void InlinedFail() { Helper(); }
  [[gnu::noinline]] void Helper() { throw InvalidOperationException("from the helper"); }
  // Calls itself through the engine's boundary until depth reaches zero, then records the frames.
  static void Recurse(int32_t depth) {
    if (depth == 0) {
      s_Frames = ScriptRuntime::GetCurrentFrames();
      return;
    }
    int32_t next = depth - 1;
    Ref<Exception> exception;
    ScriptRuntime::RuntimeInvoke(ClassOf<Walker>()->FindMethod("Recurse"), nullptr, Args(next), &exception);
    if (exception) throw InvalidOperationException("the recursion failed");
  }

  std::vector<std::string> calls;
  int32_t failures = 0;
  static inline std::vector<const MethodInfo*> s_Frames;
};

class Runner : public Walker {
  ZEMRA_CLASS(Runner, Walker)

 public:
  void Step() override { calls.push_back("Runner.Step"); }
};

}  // namespace prepared

ZEMRA_REFLECT(prepared::Walker, "Game", "Walker") {
  ZEMRA_METHOD(Update);
  r.Method("LateUpdate", &prepared::Walker::LateUpdate);
  ZEMRA_METHOD(Step);
  ZEMRA_METHOD(Distance);
  ZEMRA_METHOD(Fail);
  ZEMRA_METHOD(InlinedFail);
  ZEMRA_METHOD(Helper);
  ZEMRA_METHOD(Recurse);
}
ZEMRA_REFLECT(prepared::Runner, "Game", "Runner") {
  ZEMRA_METHOD(Step);
}

namespace {

using namespace zemra;
using prepared::Runner;
using prepared::Walker;

void RegisterGame(Image& image) {
  image.Add<Walker>();
  image.Add<Runner>();
}

class PreparedCalls : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_NE(nullptr, test::OpenImage("PreparedCalls-Game.dll", &RegisterGame));
  }

  static const MethodInfo* Method(const char* name) { return ClassOf<Walker>()->FindMethod(name); }

  static std::string Trace(const Ref<Exception>& exception) {
    return exception ? exception->GetStackTrace() : std::string("no exception");
  }
};

TEST_F(PreparedCalls, EveryKindOfMethodRunsOnItsTarget) {
  struct Case {
    const char* method;
    bool onRunner;
    const char* ran;
  };
  const Case cases[] = {
      {"Update", false, "Walker.Update"},          // a member named at registration: a direct call
      {"LateUpdate", false, "Walker.LateUpdate"},  // a member pointer kept in the method
      {"Distance", false, "Walker.Distance"},      // a result, dropped
      {"Update", true, "Walker.Update"},           // the parent's method on a derived target
      {"Step", true, "Runner.Step"},               // a virtual method runs the target's override
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const Ref<Walker> target = c.onRunner ? Ref<Walker>(MakeRef<Runner>()) : MakeRef<Walker>();
    Ref<Exception> exception;
    EXPECT_TRUE(ScriptRuntime::InvokePrepared(Method(c.method), target.Get(), &exception));
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(std::vector<std::string>{c.ran}, target->calls);
  }
}

TEST_F(PreparedCalls, AThrowingCallStopsNeitherThePassNorTheOthers) {
  const std::vector<Ref<Walker>> walkers = {MakeRef<Walker>(), MakeRef<Walker>(), MakeRef<Walker>()};
  std::vector<std::string> outcomes;
  {
    PreparedCallPass pass;
    for (const Ref<Walker>& walker : walkers) {
      const MethodInfo* method = walker == walkers[1] ? Method("Fail") : Method("Update");
      Ref<Exception> exception;
      outcomes.push_back(pass.Invoke(method, walker.Get(), &exception) ? "ran" : exception->GetMessageUtf8());
      if (exception) {
        EXPECT_EQ("  at Game.Walker.Fail ()\n", Trace(exception));
      }
    }
  }
  EXPECT_EQ((std::vector<std::string>{"ran", "failed 1", "ran"}), outcomes);
  EXPECT_EQ(1u, walkers[0]->calls.size());
  EXPECT_EQ(1u, walkers[2]->calls.size());
  EXPECT_TRUE(ScriptRuntime::GetCurrentFrames().empty());
}

TEST_F(PreparedCalls, ATraceNamesAMethodInlinedIntoItsThunkAboveTheMethodsItCalled) {
  const Ref<Walker> walker = MakeRef<Walker>();
  Ref<Exception> exception;
  EXPECT_FALSE(ScriptRuntime::InvokePrepared(Method("InlinedFail"), walker.Get(), &exception));
  EXPECT_EQ("  at Game.Walker.Helper ()\n  at Game.Walker.InlinedFail ()\n", Trace(exception));
}

TEST_F(PreparedCalls, APassBetweenTwoCallsNamesNoFinishedCall) {
  const Ref<Walker> walker = MakeRef<Walker>();
  PreparedCallPass pass;
  Ref<Exception> exception;
  ASSERT_TRUE(pass.Invoke(Method("Update"), walker.Get(), &exception));
  // What the engine calls between two prepared calls (a Start) sees only its own frame.
  ScriptRuntime::RuntimeInvoke(Method("Fail"), walker.Get(), {}, &exception);
  EXPECT_EQ("  at Game.Walker.Fail ()\n", Trace(exception));
}

TEST_F(PreparedCalls, CallsNestedBeyondTheRecordsKeepTheirFramesAndTheDepth) {
  // More nested calls than the per-thread records hold: each one still has its line.
  constexpr int32_t kDepth = 300;
  int32_t depth = kDepth;
  Ref<Exception> exception;
  ScriptRuntime::RuntimeInvoke(Method("Recurse"), nullptr, Args(depth), &exception);
  EXPECT_EQ(nullptr, exception);
  EXPECT_EQ(size_t(kDepth) + 1, Walker::s_Frames.size());
  for (const MethodInfo* frame : Walker::s_Frames)
    EXPECT_EQ(Method("Recurse"), frame);
  Walker::s_Frames.clear();
  EXPECT_TRUE(ScriptRuntime::GetCurrentFrames().empty());
}

}  // namespace
