#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/ManagedThread.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace attach {

using namespace zemra;

class Counter : public Object {
  ZEMRA_CLASS(Counter, Object)

 public:
  void Step() { calls.fetch_add(1); }
  std::atomic<int> calls{0};
};

ZEMRA_REFLECT(Counter, "Game", "Counter") {
  r.Method("Step", &Counter::Step);
}

void RegisterGame(Image& image) {
  image.Add<Counter>();
}

namespace {

class ThreadAttach : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_NE(nullptr, test::OpenImage("ThreadAttach-Game.dll", &RegisterGame));
  }

 public:
  // The class name of the exception RuntimeInvoke reports, or "" when the call ran.
  std::string Step() {
    Ref<Exception> exception;
    ScriptRuntime::RuntimeInvoke(ClassOf<Counter>()->FindMethod("Step"), m_Counter.Get(), {}, &exception);
    return exception ? exception->GetClass()->GetFullName() : std::string();
  }

 protected:
  Ref<Counter> m_Counter = MakeRef<Counter>();
};

TEST_F(ThreadAttach, TheStartingThreadIsAttachedToTheRootDomain) {
  ManagedThread* main = ScriptRuntime::ThreadCurrent();
  ASSERT_NE(nullptr, main);
  EXPECT_EQ(main, ScriptRuntime::ThreadAttach(nullptr));
  EXPECT_STREQ("ZEMRA Root Domain", main->GetDomain()->GetName());
  EXPECT_STREQ("v2.0.50727", ScriptRuntime::GetVersion());
  EXPECT_EQ("System.Threading.Thread", main->GetClass()->GetFullName());

  LogCapture log;
  EXPECT_EQ(ScriptRuntime::GetRootDomain(), ScriptRuntime::Initialize("Another Domain", "v4"));
  EXPECT_TRUE(log.Contains("The script runtime is already initialized."));
  EXPECT_STREQ("ZEMRA Root Domain", ScriptRuntime::GetRootDomain()->GetName());
}

TEST_F(ThreadAttach, AThreadThatIsNotAttachedRunsNoManagedCode) {
  std::string refused;
  test::RunOnThread([&] {
    EXPECT_FALSE(ScriptRuntime::IsThreadAttached());
    refused = Step();
  });
  EXPECT_EQ("System.InvalidOperationException", refused);
  EXPECT_EQ(0, m_Counter->calls.load());
}

TEST_F(ThreadAttach, AttachIsIdempotentAndDetachEndsIt) {
  test::RunOnThread([&] {
    ManagedThread* first = ScriptRuntime::ThreadAttach(nullptr);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, ScriptRuntime::ThreadAttach(ScriptRuntime::GetRootDomain()));
    EXPECT_TRUE(pthread_equal(CurrentThread::GetID(), first->GetNativeThread()));
    EXPECT_EQ("", Step());
    ScriptRuntime::ThreadDetach(first);
    EXPECT_FALSE(ScriptRuntime::IsThreadAttached());
    EXPECT_EQ("System.InvalidOperationException", Step());
    ManagedThread* second = ScriptRuntime::ThreadAttach(nullptr);
    EXPECT_NE(nullptr, second);
    ScriptRuntime::ThreadDetach(second);
  });
  EXPECT_EQ(1, m_Counter->calls.load());
}

// The runtime has no attach limit of its own: more threads than the bridge's four-slot table holds can be
// attached at once and all run managed code.
TEST_F(ThreadAttach, ManyThreadsCanBeAttachedAtOnce) {
  constexpr int kThreads = 8;
  struct Shared {
    ThreadAttach* test;
    std::atomic<int> attached{0};
    std::atomic<int> succeeded{0};
  } shared{this};
  Thread threads[kThreads];
  for (Thread& thread : threads) {
    ASSERT_TRUE(thread.Run(
        [](void* data) {
          Shared& s = *static_cast<Shared*>(data);
          ManagedThread* managed = ScriptRuntime::ThreadAttach(nullptr);
          s.attached.fetch_add(1);
          // Hold the attachment until every thread has one (bounded wait).
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (s.attached.load() < kThreads && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
          if (managed != nullptr && s.test->Step().empty()) s.succeeded.fetch_add(1);
          ScriptRuntime::ThreadDetach(managed);
          return 0;
        },
        &shared));
  }
  for (Thread& thread : threads)
    thread.WaitForExit(false);
  EXPECT_EQ(kThreads, shared.succeeded.load());
  EXPECT_EQ(kThreads, m_Counter->calls.load());
}

TEST_F(ThreadAttach, AThreadDetachesOnlyItself) {
  ManagedThread* main = ScriptRuntime::ThreadCurrent();
  test::RunOnThread([&] {
    ManagedThread* worker = ScriptRuntime::ThreadAttach(nullptr);
    LogCapture log;
    ScriptRuntime::ThreadDetach(main);
    EXPECT_TRUE(log.Contains("ThreadDetach: a thread can only detach itself."));
    EXPECT_EQ(worker, ScriptRuntime::ThreadCurrent());
    ScriptRuntime::ThreadDetach(worker);
  });
  EXPECT_EQ(main, ScriptRuntime::ThreadCurrent());
}

TEST_F(ThreadAttach, StartUpSettingsAreKept) {
  const char* const arguments[] = {""};
  ScriptRuntime::SetCommandLineArguments(1, arguments);
  ScriptRuntime::SetConfigDirectory("/game/Data/Managed");
  ScriptRuntime::SetDataDirectory("/game/Data/Managed");
  EXPECT_EQ(std::vector<std::string>{""}, ScriptRuntime::GetCommandLineArguments());
  EXPECT_EQ("/game/Data/Managed", ScriptRuntime::GetConfigDirectory());
  EXPECT_EQ("/game/Data/Managed", ScriptRuntime::GetDataDirectory());
}

}  // namespace
}  // namespace attach
