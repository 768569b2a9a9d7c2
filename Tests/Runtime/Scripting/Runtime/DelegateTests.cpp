#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Delegate.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"

namespace {

using namespace zemra;

std::vector<std::string> g_Calls;

using ScoreEvent = Event<void(int32_t)>;

class Listener : public Object {
 public:
  explicit Listener(std::string name) : m_Name(std::move(name)) {}
  void OnScore(int32_t points) { g_Calls.push_back(m_Name + ":" + std::to_string(points)); }
  void OnOther(int32_t) { g_Calls.push_back(m_Name + ":other"); }
  int32_t Doubled(int32_t value) const { return value * 2; }

 private:
  std::string m_Name;
};

// Unsubscribes another handler, and subscribes a new one, while the event runs.
class Meddler : public Object {
 public:
  Meddler(ScoreEvent* event, Ref<Listener> victim, Ref<Listener> newcomer)
      : m_Event(event), m_Victim(std::move(victim)), m_Newcomer(std::move(newcomer)) {}
  void OnScore(int32_t) {
    g_Calls.push_back("meddler");
    *m_Event -= MakeDelegate(m_Victim.Get(), &Listener::OnScore);
    *m_Event += MakeDelegate(m_Newcomer.Get(), &Listener::OnScore);
  }

 private:
  ScoreEvent* m_Event;
  Ref<Listener> m_Victim;
  Ref<Listener> m_Newcomer;
};

void StaticHandler(int32_t points) {
  g_Calls.push_back("static:" + std::to_string(points));
}

class Delegates : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_Calls.clear();
  }
  std::vector<std::string> Raise(const ScoreEvent& event, int32_t points) {
    g_Calls.clear();
    event.Invoke(points);
    return g_Calls;
  }

  Ref<Listener> m_A = MakeRef<Listener>("a");
  Ref<Listener> m_B = MakeRef<Listener>("b");
};

TEST_F(Delegates, HandlersRunInSubscriptionOrderAndAreRemovedByIdentity) {
  ScoreEvent event;
  EXPECT_TRUE(Raise(event, 1).empty());
  event += MakeDelegate(m_A.Get(), &Listener::OnScore);
  event += MakeDelegate(m_B.Get(), &Listener::OnScore);
  event += Delegate<void(int32_t)>::Create(&StaticHandler);
  EXPECT_EQ((std::vector<std::string>{"a:5", "b:5", "static:5"}), Raise(event, 5));

  // A new delegate of the same target and method removes the subscription.
  event -= MakeDelegate(m_A.Get(), &Listener::OnScore);
  EXPECT_EQ((std::vector<std::string>{"b:6", "static:6"}), Raise(event, 6));
  event -= MakeDelegate(m_A.Get(), &Listener::OnOther);
  event -= MakeDelegate(m_A.Get(), &Listener::OnScore);
  EXPECT_EQ((std::vector<std::string>{"b:7", "static:7"}), Raise(event, 7));
  event -= Delegate<void(int32_t)>::Create(&StaticHandler);
  event -= MakeDelegate(m_B.Get(), &Listener::OnScore);
  EXPECT_TRUE(event.IsEmpty());
}

TEST_F(Delegates, RemovalTakesTheLastOccurrence) {
  ScoreEvent event;
  event += MakeDelegate(m_A.Get(), &Listener::OnScore);
  event += MakeDelegate(m_B.Get(), &Listener::OnScore);
  event += MakeDelegate(m_A.Get(), &Listener::OnOther);
  event += MakeDelegate(m_A.Get(), &Listener::OnScore);
  event -= MakeDelegate(m_A.Get(), &Listener::OnScore);
  EXPECT_EQ((std::vector<std::string>{"a:1", "b:1", "a:other"}), Raise(event, 1));

  // A combined delegate is removed as a whole run of handlers.
  const Ref<Delegate<void(int32_t)>> pair = Delegate<void(int32_t)>::Combine(
      MakeDelegate(m_B.Get(), &Listener::OnScore).Get(), MakeDelegate(m_A.Get(), &Listener::OnOther).Get());
  event -= pair;
  EXPECT_EQ((std::vector<std::string>{"a:2"}), Raise(event, 2));
}

TEST_F(Delegates, AnInvocationWalksTheHandlersItStartedWith) {
  ScoreEvent event;
  const Ref<Listener> newcomer = MakeRef<Listener>("new");
  const Ref<Meddler> meddler = MakeRef<Meddler>(&event, m_B, newcomer);
  event += MakeDelegate(m_A.Get(), &Listener::OnScore);
  event += MakeDelegate(meddler.Get(), &Meddler::OnScore);
  event += MakeDelegate(m_B.Get(), &Listener::OnScore);
  EXPECT_EQ((std::vector<std::string>{"a:1", "meddler", "b:1"}), Raise(event, 1));
  EXPECT_EQ((std::vector<std::string>{"a:2", "meddler", "new:2"}), Raise(event, 2));
  event.Clear();
}

TEST_F(Delegates, EachLambdaIsItsOwnHandler) {
  ScoreEvent event;
  auto make = [] {
    return Delegate<void(int32_t)>::FromCallable([](int32_t) { g_Calls.push_back("lambda"); });
  };
  const Ref<Delegate<void(int32_t)>> kept = make();
  event += kept;
  event -= make();
  EXPECT_EQ(std::vector<std::string>{"lambda"}, Raise(event, 0));
  event -= kept;
  EXPECT_TRUE(event.IsEmpty());
}

TEST_F(Delegates, TheLastHandlerGivesTheResultAndTargetsStayAlive) {
  WeakRef<Listener> weak(m_A);
  const Ref<Delegate<int32_t(int32_t)>> doubled =
      Delegate<int32_t(int32_t)>::Create(m_A.Get(), &Listener::Doubled);
  m_A.Reset();
  EXPECT_NE(nullptr, weak.Lock());
  const Ref<Delegate<int32_t(int32_t)>> plusOne =
      Delegate<int32_t(int32_t)>::FromCallable([](int32_t value) { return value + 1; });
  const Ref<Delegate<int32_t(int32_t)>> both =
      Delegate<int32_t(int32_t)>::Combine(plusOne.Get(), doubled.Get());
  EXPECT_EQ(2, both->GetInvocationCount());
  EXPECT_EQ(10, both->Invoke(5));
  EXPECT_TRUE(MulticastDelegate::Equals(doubled.Get(),
                                        Delegate<int32_t(int32_t)>::Remove(both.Get(), plusOne.Get()).Get()));
  EXPECT_FALSE(MulticastDelegate::Equals(doubled.Get(), both.Get()));
  EXPECT_EQ(nullptr, Delegate<int32_t(int32_t)>::Remove(doubled.Get(), doubled.Get()));
}

TEST_F(Delegates, DelegateClassesDeriveFromMulticastDelegate) {
  const ClassInfo* action = ClassOf<Delegate<void(int32_t)>>();
  ASSERT_NE(nullptr, action);
  EXPECT_EQ("System.Action`1", action->GetFullName());
  EXPECT_TRUE(action->IsSubclassOf(ClassOf<MulticastDelegate>()));
  EXPECT_TRUE(action->IsSubclassOf(ClassOf<DelegateBase>()));
  EXPECT_EQ("System.Func`2", ClassOf<Delegate<int32_t(int32_t)>>()->GetFullName());
  EXPECT_EQ("System.Action", ClassOf<Delegate<void()>>()->GetFullName());
  EXPECT_EQ(action, Delegate<void(int32_t)>::Create(&StaticHandler)->GetClass());
}

}  // namespace
