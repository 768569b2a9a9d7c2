#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "ScriptingApi/Core/AttributeHelperEngine.h"
#include "ScriptingApi/Core/Attributes.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/SetupCoroutine.h"
#include "ScriptingApi/Core/TrackedReference.h"
#include "ScriptingApi/Core/Transform.h"
#include "ScriptingApi/Core/UnhandledExceptionHandler.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace attributetest {

// Script classes carrying the attributes the helper reads (registered on first use).
class OneRequirement : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(OneRequirement, OrvexEngine::ScriptBehaviour)
};
class TwoRequirements : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(TwoRequirements, OrvexEngine::ScriptBehaviour)
};
class Inheriting : public OneRequirement {
  ZEMRA_CLASS(Inheriting, OneRequirement)
};
class Single : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(Single, OrvexEngine::ScriptBehaviour)
};
class SingleAgain : public Single {
  ZEMRA_CLASS(SingleAgain, Single)
};
class Plain : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(Plain, OrvexEngine::ScriptBehaviour)

 public:
  // Overloads the reflection call chooses between by argument count.
  zemra::Ref<zemra::String> Greet() { return zemra::String::FromUtf8("hello"); }
  zemra::Ref<zemra::String> Greet(zemra::String* name) {
    return zemra::String::FromUtf8("hello " + zemra::String::ToUtf8(name));
  }
  static zemra::Ref<zemra::String> Shout(zemra::String* text) {
    if (text == nullptr) throw zemra::InvalidOperationException("nothing to shout");
    return zemra::String::FromUtf8(zemra::String::ToUtf8(text) + "!");
  }
};

using OrvexEngine::TypeOf;

ZEMRA_REFLECT(OneRequirement, "", "OneRequirement") {
  r.Attribute<OrvexEngine::RequiredComponentAttribute>(TypeOf<OrvexEngine::Transform>());
}
ZEMRA_REFLECT(TwoRequirements, "", "TwoRequirements") {
  r.Attribute<OrvexEngine::RequiredComponentAttribute>(TypeOf<OrvexEngine::Transform>());
  r.Attribute<OrvexEngine::RequiredComponentAttribute>(TypeOf<apitest::Recorder>());
}
ZEMRA_REFLECT(Inheriting, "", "Inheriting") {
  r.Attribute<OrvexEngine::RequiredComponentAttribute>(TypeOf<apitest::Recorder>());
  r.Attribute<OrvexEngine::EditModeAttribute>();
}
ZEMRA_REFLECT(Single, "", "Single") {
  r.Attribute<OrvexEngine::DisallowMultipleAttribute>();
}
ZEMRA_REFLECT(SingleAgain, "", "SingleAgain") {
  r.Attribute<OrvexEngine::DisallowMultipleAttribute>();
}
ZEMRA_REFLECT(Plain, "", "Plain") {
  r.Method("Greet", static_cast<zemra::Ref<zemra::String> (Plain::*)()>(&Plain::Greet));
  r.Method("Greet", static_cast<zemra::Ref<zemra::String> (Plain::*)(zemra::String*)>(&Plain::Greet));
  r.Method("Shout", &Plain::Shout);
}

}  // namespace attributetest

namespace enginehelperstest {

using namespace attributetest;
using OrvexEngine::AttributeHelperEngine;

std::vector<zemra::ClassInfo const*> Classes(const zemra::Ref<zemra::Array<zemra::SystemType>>& types) {
  std::vector<zemra::ClassInfo const*> classes;
  for (const zemra::Ref<zemra::SystemType>& type : *types)
    classes.push_back(type ? type->GetClassInfo() : nullptr);
  return classes;
}

// The scripts live in an assembly of their own, opened once.
void RegisterAttributeScripts(zemra::Image& image) {
  image.Add<OneRequirement>();
  image.Add<TwoRequirements>();
  image.Add<Inheriting>();
  image.Add<Single>();
  image.Add<SingleAgain>();
  image.Add<Plain>();
}

class AttributeHelper : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    zemra::ScriptRuntime::RegisterAssembly("AttributeScripts.dll", &RegisterAttributeScripts);
    zemra::ScriptRuntime::OpenAssembly("AttributeScripts.dll");
  }
};

TEST_F(AttributeHelper, RequiredComponents) {
  const auto* transform = zemra::ClassOf<OrvexEngine::Transform>();
  const auto* recorder = zemra::ClassOf<apitest::Recorder>();
  EXPECT_EQ((std::vector<zemra::ClassInfo const*>{transform, nullptr, nullptr}),
            Classes(AttributeHelperEngine::GetRequiredComponents(TypeOf<OneRequirement>())))
      << "one attribute on a behaviour subclass: its three entries";
  EXPECT_EQ((std::vector<zemra::ClassInfo const*>{transform, recorder}),
            Classes(AttributeHelperEngine::GetRequiredComponents(TypeOf<TwoRequirements>())));
  EXPECT_EQ((std::vector<zemra::ClassInfo const*>{recorder, transform}),
            Classes(AttributeHelperEngine::GetRequiredComponents(TypeOf<Inheriting>())))
      << "the class's own first, non-null only";
  EXPECT_EQ(nullptr, AttributeHelperEngine::GetRequiredComponents(TypeOf<Plain>()));
  EXPECT_EQ(nullptr, AttributeHelperEngine::GetRequiredComponents(nullptr));
}

TEST_F(AttributeHelper, DisallowMultipleAndEditMode) {
  EXPECT_EQ(TypeOf<Single>(),
            AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<SingleAgain>()))
      << "the most basic class that carries it";
  EXPECT_EQ(nullptr, AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<Plain>()));
  EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<Inheriting>()));
  EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<OneRequirement>()));
  EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(nullptr));
}

TEST_F(AttributeHelper, TheEngineAddsRequiredComponentsThroughIt) {
  const zemra::Ref<OrvexEngine::GameObject> gameObject =
      zemra::MakeRef<OrvexEngine::GameObject>(apitest::Managed("needs").Get());
  // A required script is added once it has a script asset, which its first use as a component makes.
  gameObject->AddComponent<apitest::Recorder>();
  OrvexEngine::Object::DestroyImmediate(gameObject->GetComponent<apitest::Recorder>().Get());
  gameObject->AddComponent<TwoRequirements>();
  EXPECT_NE(nullptr, gameObject->GetComponent<apitest::Recorder>()) << "added first, as required";
  OrvexEngine::Object::DestroyImmediate(gameObject.Get());
}

TEST_F(AttributeHelper, SetupCoroutineInvokesByNameAndArgumentCount) {
  using OrvexEngine::SetupCoroutine;
  const auto script = zemra::MakeRef<Plain>();
  EXPECT_EQ("hello",
            apitest::Text(zemra::Ref<zemra::String>(zemra::As<zemra::String>(
                SetupCoroutine::InvokeMember(script.Get(), apitest::Managed("Greet").Get(), nullptr).Get()))))
      << "no argument: the parameterless overload";
  EXPECT_EQ("hello you", apitest::Text(zemra::Ref<zemra::String>(zemra::As<zemra::String>(
                             SetupCoroutine::InvokeMember(script.Get(), apitest::Managed("Greet").Get(),
                                                          apitest::Managed("you").Get())
                                 .Get()))));
  EXPECT_EQ("hey!", apitest::Text(zemra::Ref<zemra::String>(zemra::As<zemra::String>(
                        SetupCoroutine::InvokeStatic(TypeOf<Plain>(), apitest::Managed("Shout").Get(),
                                                     apitest::Managed("hey").Get())
                            .Get()))));
  EXPECT_THROW(SetupCoroutine::InvokeMember(script.Get(), apitest::Managed("Vanish").Get(), nullptr),
               zemra::MissingMethodException);
  EXPECT_THROW(SetupCoroutine::InvokeStatic(TypeOf<Plain>(), apitest::Managed("Shout").Get(), nullptr),
               zemra::MissingMethodException)
      << "Shout needs its argument";
  EXPECT_THROW(SetupCoroutine::InvokeMember(nullptr, apitest::Managed("Greet").Get(), nullptr),
               zemra::NullReferenceException);
}

TEST(DefaultValueAttribute, EqualityAndHash) {
  const OrvexEngine::DefaultValueAttribute* none = nullptr;
  auto a = zemra::MakeRef<OrvexEngine::DefaultValueAttribute>(apitest::Managed("Vector3.up").Get());
  auto b = zemra::MakeRef<OrvexEngine::DefaultValueAttribute>(apitest::Managed("Vector3.up").Get());
  auto empty = zemra::MakeRef<OrvexEngine::DefaultValueAttribute>(nullptr);
  auto alsoEmpty = zemra::MakeRef<OrvexEngine::DefaultValueAttribute>(nullptr);
  EXPECT_TRUE(a->Equals(b.Get()));
  EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
  EXPECT_TRUE(empty->Equals(alsoEmpty.Get()));
  EXPECT_FALSE(a->Equals(empty.Get()));
  EXPECT_FALSE(a->Equals(apitest::Managed("Vector3.up").Get())) << "only another DefaultValueAttribute";
  EXPECT_EQ(nullptr, none);
  auto named = zemra::MakeRef<OrvexEngine::EnumNameAttribute>(zemra::Box(int32_t{0}).Get());
  EXPECT_EQ("0", apitest::Text(named->get_Name()));
}

TEST(TrackedReference, ARecordThatIsGoneEqualsNull) {
  auto live = zemra::MakeRef<OrvexEngine::TrackedReference>();
  auto sameRecord = zemra::MakeRef<OrvexEngine::TrackedReference>();
  auto gone = zemra::MakeRef<OrvexEngine::TrackedReference>();
  live->SetNativePointer(0x1000);
  sameRecord->SetNativePointer(0x1000);
  using OrvexEngine::TrackedReference;
  EXPECT_TRUE(TrackedReference::op_Equality(gone.Get(), nullptr));
  EXPECT_TRUE(TrackedReference::op_Equality(nullptr, nullptr));
  EXPECT_FALSE(TrackedReference::op_Equality(live.Get(), nullptr));
  EXPECT_TRUE(TrackedReference::op_Inequality(live.Get(), gone.Get()));
  EXPECT_TRUE(live->Equals(sameRecord.Get()));
  EXPECT_EQ(live->GetHashCode(), sameRecord->GetHashCode());
  EXPECT_TRUE(gone->Equals(apitest::Managed("not tracked").Get())) << "another object counts as null";
}

TEST(UnhandledExceptionHandler, LogsTheChainOutermostFirstThenReturnsOnAWorker) {
  const zemra::Ref<zemra::Exception> inner = zemra::ArgumentException("innermost").Clone();
  const zemra::Ref<zemra::Exception> middle = zemra::MakeRef<zemra::Exception>("middle", inner);
  const zemra::Ref<zemra::Exception> outer = zemra::MakeRef<zemra::Exception>("outer", middle);
  EXPECT_TRUE(OrvexEngine::UnhandledExceptionHandler::IsRegistered())
      << "the scripting manager registered it";
  LogCapture log;
  std::thread worker(
      [&] { OrvexEngine::UnhandledExceptionHandler::HandleUnhandledException(nullptr, outer.Get()); });
  worker.join();
  const std::string text = log.Text();
  const size_t first = text.find("Unhandled Exception: System.Exception: outer");
  const size_t second = text.find("Inner Exception: System.Exception: middle");
  const size_t third = text.find("Inner Exception: System.ArgumentException: innermost");
  ASSERT_NE(std::string::npos, first);
  ASSERT_NE(std::string::npos, second);
  ASSERT_NE(std::string::npos, third);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

TEST(UnhandledExceptionHandlerDeathTest, StopsThePlayerOnTheMainThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      OrvexEngine::UnhandledExceptionHandler::HandleUnhandledException(nullptr, apitest::Managed("x").Get()),
      "");
}

}  // namespace enginehelperstest
