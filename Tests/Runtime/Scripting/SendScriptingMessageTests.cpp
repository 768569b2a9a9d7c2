#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/ScriptBehaviourCalls.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"
#include "Tests/Support/LogCapture.h"

namespace bridgetest {
namespace {

class SendMessage : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    HeardMessages().clear();
    GetReflectionCalls().clear();
    gameObject = &CreateGameObject("Receiver", {"Transform"});
    gameObjectID = gameObject->GetInstanceID();
  }
  void TearDown() override {
    if (::Object::IDToPointer(gameObjectID) != nullptr) DestroyObjectImmediate(gameObject);
    BridgeTest::TearDown();
  }

  // A script behaviour on the game object whose script instance is a Listener.
  Orvex::Component& AddListener(const char* label) {
    auto* behaviour = static_cast<Orvex::Component*>(
        ::Object::Produce(ClassID::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(behaviour);
    const auto instance = zemra::MakeRef<Listener>(label);
    Scripting::ConnectScriptingWrapper(instance.Get(), behaviour);
    return *behaviour;
  }

  Orvex::GameObject* gameObject = nullptr;
  int gameObjectID = 0;
};

TEST_F(SendMessage, EveryScriptDefiningTheMethodIsCalledInOrder) {
  AddListener("first");
  gameObject->AddComponentInternal(static_cast<Orvex::Component*>(
      ::Object::Produce(ClassID::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault)));  // no script
  AddListener("second");
  const zemra::Ref<zemra::Object> damage = zemra::Box<int32_t>(3);
  EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "OnHit", damage.Get()));
  EXPECT_EQ((std::vector<std::string>{"first OnHit 3", "second OnHit 3"}), HeardMessages());
  EXPECT_FALSE(Scripting::SendScriptingMessage(*gameObject, std::string("Nobody"), nullptr));
}

TEST_F(SendMessage, StopsWhenAScriptDestroysItsGameObject) {
  AddListener("first");
  AddListener("second");
  EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "Boom", nullptr));
  EXPECT_EQ(std::vector<std::string>{"first Boom"}, HeardMessages());
  EXPECT_EQ(nullptr, ::Object::IDToPointer(gameObjectID));
}

// The behaviour is gone when the exception is reported: the report names it by the ID taken before the call.
TEST_F(SendMessage, AScriptThatDestroysItsGameObjectThenThrowsIsStillReported) {
  AddListener("first");
  LogCapture log;
  EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "BoomThenFail", nullptr));
  EXPECT_EQ(nullptr, ::Object::IDToPointer(gameObjectID));
  EXPECT_TRUE(log.Contains("failed after destroying itself")) << log.Text();
}

TEST_F(SendMessage, AScriptThatDestroysItsGameObjectStartsNoCoroutine) {
  AddListener("first");
  EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "BoomThenBlink", nullptr));
  EXPECT_EQ(std::vector<std::string>{"first Boom"}, HeardMessages());
}

// A script calling another directly holds only a borrowed pointer (what GetComponent hands out). When the
// callee destroys its game object, its instance must live on until the engine's next safe point.
TEST_F(SendMessage, AScriptInstanceOutlivesItsGameObjectUntilTheNextSafePoint) {
  auto* borrowed = static_cast<Listener*>(AddListener("callee").GetCachedScriptingObject());
  const zemra::WeakRef<Listener> watch(borrowed);
  borrowed->BoomThenTouch();
  EXPECT_EQ((std::vector<std::string>{"callee Boom", "callee touched"}), HeardMessages());
  EXPECT_TRUE(watch.Lock()) << "the engine object's teardown never runs the script's destructor";
  Scripting::RunSafePoint();
  EXPECT_FALSE(watch.Lock());
}

TEST_F(SendMessage, AnInactiveGameObjectHearsNothing) {
  AddListener("first");
  gameObject->SetActive(false);
  EXPECT_FALSE(Scripting::SendScriptingMessage(*gameObject, "OnHit", zemra::Box<int32_t>(1).Get()));
  EXPECT_TRUE(HeardMessages().empty());
}

TEST_F(SendMessage, AThrowingScriptIsLoggedWithItsBehaviourAndTheNextOneRuns) {
  AddListener("first");
  AddListener("second");
  LogCapture log;
  EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "Fail", nullptr));
  EXPECT_EQ((std::vector<std::string>{"first Fail", "second Fail"}), HeardMessages());
  EXPECT_TRUE(log.Contains("listener failed")) << log.Text();
}

TEST_F(SendMessage, ArgumentsAreConvertedToTheParameter) {
  Orvex::Component& behaviour = AddListener("only");
  struct ConversionCase {
    const char* method;
    zemra::Ref<zemra::Object> argument;
    std::string heard;  // empty: the call went through SetupCoroutine.InvokeMember
  };
  const ConversionCase cases[] = {
      {"Count", zemra::Box<int32_t>(7), "only Count 7"},
      {"Count", zemra::Box<float>(2.9f), "only Count 2"},
      {"Count", zemra::Box<float>(-2.9f), "only Count -2"},
      {"Count", zemra::Box<double>(1e12), "only Count 2147483647"},
      {"Count", zemra::Box<float>(std::numeric_limits<float>::quiet_NaN()), "only Count 0"},
      {"Named", zemra::String::FromUtf8("Ann"), "only Named Ann"},
      {"Count", zemra::String::FromUtf8("7"), ""},
      {"Named", zemra::Box<int32_t>(4), ""},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.heard);
    HeardMessages().clear();
    GetReflectionCalls().clear();
    const zemra::MethodInfo* method = ScriptBehaviourCalls::FindMethod(behaviour, c.method);
    ScriptBehaviourCalls::InvokeMethodOrCoroutine(behaviour, method, c.argument.Get());
    if (c.heard.empty()) {
      EXPECT_TRUE(HeardMessages().empty());
      ASSERT_EQ(1u, GetReflectionCalls().size());
      EXPECT_EQ(std::string(c.method) + "(" + c.argument->GetClass()->GetFullName() + ")",
                GetReflectionCalls()[0]);
    } else {
      EXPECT_EQ(std::vector<std::string>{c.heard}, HeardMessages());
    }
  }
}

TEST_F(SendMessage, AMissingOrSurplusArgumentIsReported) {
  Orvex::Component& behaviour = AddListener("only");
  LogCapture log;
  const zemra::MethodInfo* count = ScriptBehaviourCalls::FindMethod(behaviour, "Count");
  ScriptBehaviourCalls::InvokeMethodOrCoroutine(behaviour, count, nullptr);
  EXPECT_TRUE(
      log.Contains("Failed to call function Count of class Listener\n"
                   "Calling function Count with no parameters but the function requires 1."));
  // A method without parameters ignores the argument.
  const zemra::MethodInfo* boom = ScriptBehaviourCalls::FindMethod(behaviour, "Fail");
  ScriptBehaviourCalls::InvokeMethodOrCoroutine(behaviour, boom, zemra::Box<int32_t>(1).Get());
  EXPECT_EQ(std::vector<std::string>{"only Fail"}, HeardMessages());
}

TEST_F(SendMessage, AMethodReturningAnEnumeratorStartsACoroutine) {
  AddListener("only");
  EXPECT_TRUE(Scripting::SendScriptingMessage(*gameObject, "Blink", nullptr));
  EXPECT_EQ(std::vector<std::string>{"only Blink started"}, HeardMessages());
}

}  // namespace
}  // namespace bridgetest
