#include <gtest/gtest.h>

#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/YieldInstruction.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace scriptbehaviourtest {

using apitest::Managed;
using apitest::Recorder;
using OrvexEngine::GameObject;

int& Steps() {
  static int steps = 0;
  return steps;
}

zemra::Iterator Immediate() {
  ++Steps();
  co_return;
}

zemra::Iterator OneFrame() {
  ++Steps();
  co_yield nullptr;
  ++Steps();
}

// A script on a fresh game object; the managed calls go through the real internal calls.
class ScriptBehaviourApiTest : public testing::Test {
 protected:
  void SetUp() override {
    Steps() = 0;
    gameObject = zemra::MakeRef<GameObject>(Managed("Scripted").Get());
    script = gameObject->AddComponent<Recorder>();
  }
  void TearDown() override { OrvexEngine::Object::DestroyImmediate(gameObject.Get()); }
  ::ScriptBehaviour& Native() {
    return *Scripting::ScriptingWrapperToObject<::ScriptBehaviour>(script.Get());
  }

  zemra::Ref<GameObject> gameObject;
  zemra::Ref<Recorder> script;
};

TEST_F(ScriptBehaviourApiTest, NullRoutinesAndNamesRaiseBeforeAnythingRuns) {
  EXPECT_THROW(script->StartCoroutine(static_cast<zemra::IEnumerator*>(nullptr)),
               zemra::NullReferenceException);
  EXPECT_THROW(script->StartCoroutine(static_cast<zemra::String*>(nullptr)), zemra::NullReferenceException);
  EXPECT_THROW(script->StopCoroutine(static_cast<zemra::IEnumerator*>(nullptr)),
               zemra::NullReferenceException);
  EXPECT_THROW(script->StopCoroutine(static_cast<OrvexEngine::Coroutine*>(nullptr)),
               zemra::NullReferenceException);
}

TEST_F(ScriptBehaviourApiTest, CoroutinesStartAndStopThroughTheBehaviour) {
  const zemra::Ref<zemra::IEnumerator> immediate = Immediate();
  EXPECT_EQ(nullptr, script->StartCoroutine(immediate.Get())) << "finished in its first step";
  EXPECT_EQ(1, Steps());

  const zemra::Ref<zemra::IEnumerator> waiting = OneFrame();
  const zemra::Ref<OrvexEngine::Coroutine> handle = script->StartCoroutine(waiting.Get());
  ASSERT_NE(nullptr, handle);
  EXPECT_FALSE(Native().GetCoroutines().IsEmpty());
  script->StopCoroutine(handle.Get());
  EXPECT_TRUE(Native().GetCoroutines().IsEmpty());

  const zemra::Ref<OrvexEngine::Coroutine> stopped =
      script->StartCoroutine(OneFrame().operator zemra::Ref<zemra::IEnumerator>().Get());
  script->StopAllCoroutines();
  EXPECT_TRUE(Native().GetCoroutines().IsEmpty());
}

// A handle dropped while its coroutine runs leaves the record to its last release (LeakSanitizer sees it
// freed); the handles above die finished and are freed by their finalizers.
TEST_F(ScriptBehaviourApiTest, AHandleDroppedWhileRunningLeavesTheRecordToItsEnd) {
  const zemra::Ref<zemra::IEnumerator> running = OneFrame();
  ::Coroutine* record = CoroutineFromHandle(script->StartCoroutine(running.Get()).Get());
  ASSERT_NE(nullptr, record);
  EXPECT_FALSE(record->IsFinished());
  script->StopAllCoroutines();
  EXPECT_TRUE(Native().GetCoroutines().IsEmpty());
}

TEST_F(ScriptBehaviourApiTest, GUILayoutUseIsForwarded) {
  script->set_useGUILayout(false);
  EXPECT_FALSE(Native().GetUseGUILayout());
}

}  // namespace scriptbehaviourtest
