#include <gtest/gtest.h>

#include <string>

#include <stdexcept>

#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace exceptions {

using namespace zemra;

class GameError : public InvalidOperationException {
  ZEMRA_EXCEPTION(GameError, InvalidOperationException, "A game error.")
};

class Thrower : public Object {
  ZEMRA_CLASS(Thrower, Object)

 public:
  void ThrowArgument() { throw ArgumentException("speed must be positive", "speed"); }
  void RaiseByName() {
    const Ref<Exception> exception = ScriptRuntime::ExceptionFromName(
        ScriptRuntime::CorlibImage(), "System", "NullReferenceException", "raised by name");
    ScriptRuntime::RaiseException(exception.Get());
  }
  void ThrowNative() { throw std::runtime_error("native failure"); }
  void ThrowUnknown() { throw 42; }
  void ThrowGame() { throw GameError("custom"); }
  // Three methods that call each other directly, as scripts do.
  void Outer(int32_t depth) { Middle(depth + 1); }
  void Middle(int32_t depth) { Inner(depth + 1); }
  void Inner(int32_t depth) {
    throw InvalidOperationException(("at depth " + std::to_string(depth)).c_str());
  }
  // Calls ThrowArgument as the engine would and raises what came back.
  void CallInner() {
    Ref<Exception> inner;
    ScriptRuntime::RuntimeInvoke(ClassOf<Thrower>()->FindMethod("ThrowArgument"), this, {}, &inner);
    ScriptRuntime::RaiseException(inner.Get());
  }
};

ZEMRA_REFLECT(GameError, "Game", "GameError") {}
ZEMRA_REFLECT(Thrower, "Game", "Thrower") {
  r.Method("ThrowArgument", &Thrower::ThrowArgument);
  r.Method("RaiseByName", &Thrower::RaiseByName);
  r.Method("ThrowNative", &Thrower::ThrowNative);
  r.Method("ThrowUnknown", &Thrower::ThrowUnknown);
  r.Method("ThrowGame", &Thrower::ThrowGame);
  r.Method("CallInner", &Thrower::CallInner);
  ZEMRA_METHOD(Outer);
  ZEMRA_METHOD(Middle);
  ZEMRA_METHOD(Inner);
}

void RegisterGame(Image& image) {
  image.Add<GameError>();
  image.Add<Thrower>();
}

// The engine's assembly lists its own exception class.
void RegisterEngine(Image& image) {
  image.Add<OrvexException>();
}

namespace {

class Exceptions : public test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_NE(nullptr, test::OpenImage("Exceptions-Game.dll", &RegisterGame));
    m_Engine = test::OpenImage("Exceptions-Engine.dll", &RegisterEngine);
    ASSERT_NE(nullptr, m_Engine);
  }

  Ref<Exception> Invoke(const char* method) {
    Ref<Exception> exception;
    const Ref<Object> result =
        ScriptRuntime::RuntimeInvoke(ClassOf<Thrower>()->FindMethod(method), m_Thrower.Get(), {}, &exception);
    EXPECT_EQ(nullptr, result);
    return exception;
  }

  Image* m_Engine = nullptr;
  Ref<Thrower> m_Thrower = MakeRef<Thrower>();
};

TEST_F(Exceptions, ThrownExceptionsComeBackThroughTheOutParameter) {
  struct Case {
    const char* method;
    const char* className;
    const char* message;
  };
  const Case cases[] = {
      {"ThrowArgument", "System.ArgumentException", "speed must be positive\nParameter name: speed"},
      {"RaiseByName", "System.NullReferenceException", "raised by name"},
      {"ThrowNative", "System.Exception", "native failure"},
      {"ThrowUnknown", "System.Exception", "A native exception of unknown type was thrown."},
      {"ThrowGame", "Game.GameError", "custom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const Ref<Exception> exception = Invoke(c.method);
    ASSERT_NE(nullptr, exception);
    EXPECT_EQ(c.className, exception->GetClass()->GetFullName());
    EXPECT_EQ(c.message, exception->GetMessageUtf8());
  }
  EXPECT_NE(nullptr, As<InvalidOperationException>(Invoke("ThrowGame").Get()));
}

TEST_F(Exceptions, StackTracesNameTheManagedCallsInnermostFirst) {
  EXPECT_TRUE(ScriptRuntime::GetCurrentFrames().empty());
  const Ref<Exception> exception = Invoke("CallInner");
  ASSERT_NE(nullptr, exception);
  EXPECT_EQ("System.ArgumentException", exception->GetClass()->GetFullName());
  EXPECT_EQ("  at Game.Thrower.ThrowArgument ()\n  at Game.Thrower.CallInner ()\n",
            exception->GetStackTrace());
  EXPECT_TRUE(ScriptRuntime::GetCurrentFrames().empty());
}

TEST_F(Exceptions, AThrowThroughMethodsThatCallEachOtherDirectlyShowsEveryFrame) {
  int32_t depth = 0;
  Ref<Exception> exception;
  ScriptRuntime::RuntimeInvoke(ClassOf<Thrower>()->FindMethod("Outer"), m_Thrower.Get(), Args(depth),
                               &exception);
  ASSERT_NE(nullptr, exception);
  EXPECT_EQ("at depth 2", exception->GetMessageUtf8());
  EXPECT_EQ(
      "  at Game.Thrower.Inner (System.Int32)\n"
      "  at Game.Thrower.Middle (System.Int32)\n"
      "  at Game.Thrower.Outer (System.Int32)\n",
      exception->GetStackTrace());
}

TEST_F(Exceptions, ExceptionsAreMadeFromTheirClassName) {
  const Ref<Exception> named = ScriptRuntime::ExceptionFromName(ScriptRuntime::CorlibImage(), "System",
                                                                "IndexOutOfRangeException", "index 3");
  ASSERT_NE(nullptr, As<IndexOutOfRangeException>(named.Get()));
  EXPECT_EQ("index 3", named->GetMessageUtf8());
  const Ref<Exception> unnamed = ScriptRuntime::ExceptionFromName(ScriptRuntime::CorlibImage(), "System",
                                                                  "NullReferenceException", nullptr);
  EXPECT_EQ("Object reference not set to an instance of an object", unnamed->GetMessageUtf8());
  const Ref<Exception> empty =
      ScriptRuntime::ExceptionFromName(ScriptRuntime::CorlibImage(), "System", "NullReferenceException", "");
  EXPECT_EQ("", empty->GetMessageUtf8());
  const Ref<Exception> security = ScriptRuntime::ExceptionFromName(
      ScriptRuntime::CorlibImage(), "System.Security", "SecurityException", "denied");
  EXPECT_NE(nullptr, As<SecurityException>(security.Get()));

  const Ref<Exception> engine =
      ScriptRuntime::ExceptionFromName(m_Engine, "OrvexEngine", "OrvexException", "Bad tag");
  ASSERT_NE(nullptr, As<OrvexException>(engine.Get()));
  EXPECT_EQ("Bad tag", engine->GetMessageUtf8());
  EXPECT_EQ(-2147467261, engine->GetHResult());

  EXPECT_EQ(nullptr, ScriptRuntime::ExceptionFromName(ScriptRuntime::CorlibImage(), "System", "String", "x"));
  EXPECT_EQ(nullptr,
            ScriptRuntime::ExceptionFromName(ScriptRuntime::CorlibImage(), "System", "Missing", "x"));
  EXPECT_EQ(nullptr, ScriptRuntime::ExceptionFromName(nullptr, "System", "Exception", "x"));
}

TEST_F(Exceptions, DefaultMessagesNameTheProblem) {
  struct Case {
    Ref<Exception> exception;
    const char* message;
  };
  const Case cases[] = {
      {MakeRef<Exception>(), "Exception of type 'System.Exception' was thrown."},
      {MakeRef<NullReferenceException>(), "Object reference not set to an instance of an object"},
      {MakeRef<ArgumentNullException>("target"), "Argument cannot be null.\nParameter name: target"},
      {MakeRef<ArgumentOutOfRangeException>("index", "too big"), "too big\nParameter name: index"},
      {MakeRef<OverflowException>(), "Number overflow."},
      {MakeRef<GameError>(), "A game error."},
      {MakeRef<OrvexException>(), "An Orvex runtime error occurred."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.message, c.exception->GetMessageUtf8());
  }
  EXPECT_EQ(OrvexException::kHResult, MakeRef<OrvexException>()->GetHResult());
  // The message as given stays apart from the default text reported for none.
  EXPECT_EQ(nullptr, MakeRef<Exception>()->GetRawMessage());
  EXPECT_EQ("given", String::ToUtf8(MakeRef<Exception>("given")->GetRawMessage()));
}

TEST_F(Exceptions, NativeCodeCatchesByClassAndCopiesKeepTheirClass) {
  try {
    throw GameError("caught by base");
  } catch (const SystemException& exception) {
    EXPECT_EQ("Game.GameError: caught by base", exception.Describe());
    const Ref<Exception> copy = exception.Clone();
    EXPECT_NE(nullptr, As<GameError>(copy.Get()));
    EXPECT_EQ("caught by base", copy->GetMessageUtf8());
  }
  EXPECT_THROW(ScriptRuntime::RaiseException(nullptr), NullReferenceException);
  const Ref<Exception> raised = MakeRef<GameError>("raised");
  EXPECT_THROW(ScriptRuntime::RaiseException(raised.Get()), GameError);
}

TEST_F(Exceptions, WithoutAnOutParameterTheExceptionIsLogged) {
  LogCapture log;
  const Ref<Object> result = ScriptRuntime::RuntimeInvoke(ClassOf<Thrower>()->FindMethod("ThrowArgument"),
                                                          m_Thrower.Get(), {}, nullptr);
  EXPECT_EQ(nullptr, result);
  EXPECT_TRUE(log.Contains("System.ArgumentException: speed must be positive"));
}

}  // namespace
}  // namespace exceptions
