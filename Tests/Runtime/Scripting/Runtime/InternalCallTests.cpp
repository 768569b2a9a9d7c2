#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <string>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"

namespace internalcalls {

using namespace zemra;

int32_t ReturnOne(Object*) {
  return 1;
}
int32_t ReturnTwo(Object*) {
  return 2;
}
int32_t Twice(Object*, int32_t value) {
  return value * 2;
}

// A managed API class whose member reaches the engine through an internal call nobody registered.
class Unbound : public Object {
  ZEMRA_CLASS(Unbound, Object)

 public:
  int32_t get_value() {
    static InternalCallSite<int32_t(Unbound*)> site("Game.Unbound::get_value()");
    return site(this);
  }
};

ZEMRA_REFLECT(Unbound, "Game", "Unbound") {
  r.Method("get_value", &Unbound::get_value);
}

void RegisterGame(Image& image) {
  image.Add<Unbound>();
}

namespace {

class InternalCalls : public test::RuntimeTest {};

TEST_F(InternalCalls, FullTextsResolveToTheBareRegisteredName) {
  RegisterInternalCall("Game.Player::get_health", &ReturnOne);
  EXPECT_EQ(reinterpret_cast<ErasedFunction>(&ReturnOne),
            ScriptRuntime::ResolveInternalCall("Game.Player::get_health()").function);
  EXPECT_EQ(reinterpret_cast<ErasedFunction>(&ReturnOne),
            ScriptRuntime::ResolveInternalCall("Game.Player::get_health").function);
  EXPECT_EQ(nullptr, ScriptRuntime::ResolveInternalCall("Game.Player::get_mana()").function);
  EXPECT_EQ(nullptr, ScriptRuntime::ResolveInternalCall("Game.Player::get_mana").function);
  EXPECT_EQ(nullptr, ScriptRuntime::ResolveInternalCall("").function);

  // A full text registered as such wins over the bare name.
  RegisterInternalCall("Game.Player::Jump", &ReturnOne);
  RegisterInternalCall("Game.Player::Jump(System.Single)", &ReturnTwo);
  EXPECT_EQ(reinterpret_cast<ErasedFunction>(&ReturnTwo),
            ScriptRuntime::ResolveInternalCall("Game.Player::Jump(System.Single)").function);
  EXPECT_EQ(reinterpret_cast<ErasedFunction>(&ReturnOne),
            ScriptRuntime::ResolveInternalCall("Game.Player::Jump(System.Int32)").function);
}

TEST_F(InternalCalls, TheLastRegistrationWinsAndNamesAreCopied) {
  std::string name = "Game.Player::get_level";
  RegisterInternalCall(name.c_str(), &ReturnOne);
  RegisterInternalCall(name.c_str(), &ReturnTwo);
  name.assign("overwritten");
  const InternalCallEntry entry = ScriptRuntime::ResolveInternalCall("Game.Player::get_level()");
  EXPECT_EQ(reinterpret_cast<ErasedFunction>(&ReturnTwo), entry.function);
  EXPECT_EQ(typeid(int32_t(Object*)), *entry.signature);
}

TEST_F(InternalCalls, ACallSiteResolvesOnceAndKeepsItsFunction) {
  RegisterInternalCall("Game.Cache::get_value", &ReturnOne);
  InternalCallSite<int32_t(Object*)> site("Game.Cache::get_value()");
  EXPECT_FALSE(site.IsResolved());
  EXPECT_EQ(1, site(nullptr));
  EXPECT_TRUE(site.IsResolved());
  RegisterInternalCall("Game.Cache::get_value", &ReturnTwo);
  EXPECT_EQ(1, site(nullptr));
  InternalCallSite<int32_t(Object*)> secondSite("Game.Cache::get_value()");
  EXPECT_EQ(2, secondSite(nullptr));
}

// Sites at namespace scope are listed from the start, whether or not they were ever called.
InternalCallSite<int32_t(Object*)> g_ListedSite("Game.Census::get_listed()");

TEST_F(InternalCalls, EverySiteIsListedAndChecksItsNameAndSignature) {
  const std::vector<const InternalCallSiteBase*> sites = InternalCallSiteBase::GetLinkedSites();
  EXPECT_NE(sites.end(), std::find(sites.begin(), sites.end(), &g_ListedSite));

  using Resolution = InternalCallSiteBase::Resolution;
  EXPECT_EQ(Resolution::kMissing, g_ListedSite.Check());
  RegisterInternalCall("Game.Census::get_listed", &ReturnOne);
  EXPECT_EQ(Resolution::kResolved, g_ListedSite.Check());
  InternalCallSite<float(Object*)> mismatched("Game.Census::get_listed()");
  EXPECT_EQ(Resolution::kSignatureMismatch, mismatched.Check());
  RegisterUnimplementedInternalCall("Game.Census::get_listed");
  EXPECT_EQ(Resolution::kNotImplemented, g_ListedSite.Check());
  EXPECT_FALSE(g_ListedSite.IsResolved()) << "checking neither calls nor caches";
}

TEST_F(InternalCalls, MissingOrMismatchedCallsRaiseANamedError) {
  RegisterInternalCall("Game.Player::get_speed", &ReturnOne);
  InternalCallSite<float(Object*)> mismatched("Game.Player::get_speed()");
  try {
    mismatched(nullptr);
    FAIL() << "a mismatched signature was called";
  } catch (const MissingMethodException& exception) {
    const std::string message = exception.GetMessageUtf8();
    EXPECT_NE(std::string::npos, message.find("'Game.Player::get_speed()'")) << message;
    EXPECT_NE(std::string::npos, message.find("int (zemra::Object*)")) << message;
    EXPECT_NE(std::string::npos, message.find("float (zemra::Object*)")) << message;
  }
  EXPECT_FALSE(mismatched.IsResolved());

  // Raised into the managed caller, it comes back to the engine through RuntimeInvoke.
  ASSERT_NE(nullptr, test::OpenImage("InternalCalls-Game.dll", &RegisterGame));
  const Ref<Unbound> unbound = MakeRef<Unbound>();
  Ref<Exception> exception;
  ScriptRuntime::RuntimeInvoke(ClassOf<Unbound>()->FindMethod("get_value"), unbound.Get(), {}, &exception);
  ASSERT_NE(nullptr, As<MissingMethodException>(exception.Get()));
  EXPECT_EQ("The internal call 'Game.Unbound::get_value()' is not registered.", exception->GetMessageUtf8());
}

TEST_F(InternalCalls, ACallSiteIsSharedSafelyByThreads) {
  RegisterInternalCall("Game.Math::Twice", &Twice);
  static InternalCallSite<int32_t(Object*, int32_t)> site("Game.Math::Twice(System.Int32)");
  constexpr int kThreads = 8;
  std::atomic<int> wrong{0};
  Thread threads[kThreads];
  for (Thread& thread : threads) {
    ASSERT_TRUE(thread.Run(
        [](void* data) {
          for (int32_t i = 0; i < 1000; ++i)
            if (site(nullptr, i) != i * 2) static_cast<std::atomic<int>*>(data)->fetch_add(1);
          return 0;
        },
        &wrong));
  }
  for (Thread& thread : threads)
    thread.WaitForExit(false);
  EXPECT_EQ(0, wrong.load());
  EXPECT_TRUE(site.IsResolved());
}

}  // namespace
}  // namespace internalcalls
