#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"

namespace coroutines {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

}  // namespace coroutines

ZEMRA_VALUE_TYPE(coroutines::Point);
ZEMRA_REFLECT_VALUE(coroutines::Point, "Game", "Point") {}

namespace coroutines {

using namespace zemra;

std::vector<std::string> g_Events;

// Notes its end, to see when a coroutine's locals are destroyed.
struct Guard {
  ~Guard() { g_Events.push_back("guard released"); }
};

class Door : public Object {
  ZEMRA_CLASS(Door, Object)

 public:
  ~Door() override { g_Events.push_back("door destroyed"); }

  Iterator Open(int32_t steps) {
    for (int32_t i = 0; i < steps; ++i)
      co_yield i;
    open = true;
  }
  Iterator YieldEverything() {
    co_yield nullptr;
    co_yield 7;
    co_yield 2.5f;
    co_yield String::FromUtf8("text");
    co_yield Point{1, 2};
    co_yield Open(1);
  }
  Iterator Fail() {
    co_yield 1;
    throw InvalidOperationException("broken");
  }
  Iterator Guarded() {
    Guard guard;
    co_yield 1;
    co_yield 2;
  }
  Iterator StepItself() {
    co_yield 1;
    self->MoveNext();
  }

  bool open = false;
  Ref<IEnumerator> self;
};

ZEMRA_REFLECT(Door, "Game", "Door") {
  r.Method("Open", &Door::Open);
  r.Field("open", &Door::open);
}

void RegisterGame(Image& image) {
  image.Add<Point>();
  image.Add<Door>();
}

namespace {

class Coroutines : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_NE(nullptr, test::OpenImage("Coroutines-Game.dll", &RegisterGame));
    g_Events.clear();
  }

  Ref<Door> m_Door = MakeRef<Door>();
};

TEST_F(Coroutines, YieldedValuesBecomeCurrent) {
  const Ref<IEnumerator> steps = m_Door->YieldEverything();
  EXPECT_EQ(nullptr, steps->GetCurrent());
  ASSERT_TRUE(steps->MoveNext());
  EXPECT_EQ(nullptr, steps->GetCurrent());
  ASSERT_TRUE(steps->MoveNext());
  EXPECT_EQ(7, Unbox<int32_t>(steps->GetCurrent().Get()));
  ASSERT_TRUE(steps->MoveNext());
  EXPECT_EQ(2.5f, Unbox<float>(steps->GetCurrent().Get()));
  ASSERT_TRUE(steps->MoveNext());
  EXPECT_EQ("text", String::ToUtf8(As<String>(steps->GetCurrent().Get())));
  ASSERT_TRUE(steps->MoveNext());
  EXPECT_EQ(ClassOf<Point>(), steps->GetCurrent()->GetClass());
  EXPECT_EQ(2, Unbox<Point>(steps->GetCurrent().Get()).y);
  ASSERT_TRUE(steps->MoveNext());
  EXPECT_NE(nullptr, As<IEnumerator>(steps->GetCurrent().Get()));
  EXPECT_FALSE(steps->MoveNext());
  EXPECT_EQ(nullptr, steps->GetCurrent());
  EXPECT_FALSE(steps->MoveNext());
}

TEST_F(Coroutines, NothingRunsBeforeTheFirstStepAndTheOwnerLivesUntilTheEnd) {
  const Ref<IEnumerator> opening = m_Door->Open(1);
  WeakRef<Door> door(m_Door);
  m_Door.Reset();
  ASSERT_NE(nullptr, door.Lock());
  EXPECT_FALSE(door.Lock()->open);
  EXPECT_TRUE(opening->MoveNext());
  EXPECT_FALSE(door.Lock()->open);
  EXPECT_TRUE(g_Events.empty());
  EXPECT_FALSE(opening->MoveNext());
  EXPECT_EQ(std::vector<std::string>{"door destroyed"}, g_Events);
  EXPECT_EQ(nullptr, door.Lock());
}

TEST_F(Coroutines, AnExceptionInsideEndsTheCoroutine) {
  const Ref<IEnumerator> failing = m_Door->Fail();
  EXPECT_TRUE(failing->MoveNext());
  EXPECT_THROW(failing->MoveNext(), InvalidOperationException);
  EXPECT_FALSE(failing->MoveNext());
}

TEST_F(Coroutines, ResetIsRefusedAndDisposeReleasesTheLocals) {
  const Ref<IEnumerator> guarded = m_Door->Guarded();
  EXPECT_THROW(guarded->Reset(), NotSupportedException);
  ASSERT_TRUE(guarded->MoveNext());
  EXPECT_TRUE(g_Events.empty());
  As<IDisposable>(ToObject(guarded.Get()))->Dispose();
  EXPECT_EQ(std::vector<std::string>{"guard released"}, g_Events);
  EXPECT_FALSE(guarded->MoveNext());
}

TEST_F(Coroutines, ACoroutineCannotStepItself) {
  m_Door->self = m_Door->StepItself();
  ASSERT_TRUE(m_Door->self->MoveNext());
  EXPECT_THROW(m_Door->self->MoveNext(), InvalidOperationException);
  m_Door->self.Reset();
}

TEST_F(Coroutines, TheEngineStepsACoroutineThroughRuntimeInvoke) {
  const MethodInfo* open = ClassOf<Door>()->FindMethod("Open");
  ASSERT_TRUE(open->ReturnsEnumerator());
  EXPECT_EQ(ClassOf<IEnumerator>(), open->GetReturnType()->GetClass());

  Ref<Exception> exception;
  int32_t steps = 3;
  const auto arguments = Args(steps);
  const Ref<Object> enumerator = ScriptRuntime::RuntimeInvoke(open, m_Door.Get(), arguments, &exception);
  ASSERT_NE(nullptr, enumerator);
  EXPECT_STREQ("<Iterator>", enumerator->GetClass()->GetName());
  EXPECT_TRUE(enumerator->GetClass()->IsSubclassOf(ClassOf<IEnumerator>()));
  EXPECT_TRUE(enumerator->GetClass()->IsSubclassOf(ClassOf<IDisposable>()));

  const MethodInfo* moveNext = ClassOf<IEnumerator>()->FindMethod("MoveNext");
  const MethodInfo* current = ClassOf<IEnumerator>()->FindMethod("get_Current");
  EXPECT_EQ(enumerator->GetClass(), moveNext->FindOverride(enumerator->GetClass())->GetDeclaringClass());
  std::vector<int32_t> seen;
  while (Unbox<bool>(ScriptRuntime::RuntimeInvoke(moveNext, enumerator.Get(), {}, &exception).Get()))
    seen.push_back(
        Unbox<int32_t>(ScriptRuntime::RuntimeInvoke(current, enumerator.Get(), {}, &exception).Get()));
  EXPECT_EQ(nullptr, exception);
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), seen);
  EXPECT_TRUE(m_Door->open);
}

}  // namespace
}  // namespace coroutines
