#include <string>
#include <vector>

#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/UserAuthorizationManager.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Support/TestScriptingBridge.h"

namespace {

std::vector<std::string> g_Completions;

// An operation that records its completion and its destruction.
class RecordingOperation : public AsyncOperation {
 public:
  bool IsDone() override { return false; }
  float GetProgress() override { return 0.0f; }
  ~RecordingOperation() override { g_Completions.emplace_back("destroyed"); }
};

void Completed(Object*, void*) {
  g_Completions.emplace_back("completed");
}
void Released(void*) {
  g_Completions.emplace_back("cleanup");
}

// The waiter's object, the callback's user data and the cleanup, as a coroutine registers them.
RecordingOperation* NewOperationWaitedOnBy(Object* waiter) {
  auto* operation = new RecordingOperation();
  static int userData = 0;
  operation->SetCompletionCallback(&Completed, waiter, &userData, &Released);
  return operation;
}

TEST(AsyncOperation, CompletionRunsOnceAndTheLastReleaseDestroys) {
  g_Completions.clear();
  ObjectHandle waiter = ProduceForTest(ClassID::Material);
  RecordingOperation* operation = NewOperationWaitedOnBy(waiter.get());
  operation->Retain();
  EXPECT_EQ(2, operation->GetRefCount());
  operation->InvokeCompletionCallback();
  operation->InvokeCompletionCallback();
  EXPECT_EQ((std::vector<std::string>{"completed", "cleanup"}), g_Completions);
  operation->Release();
  EXPECT_EQ(2u, g_Completions.size());
  operation->Release();
  EXPECT_EQ((std::vector<std::string>{"completed", "cleanup", "destroyed"}), g_Completions);
}

TEST(AsyncOperation, GoneWaiterOrClearedRegistrationRunsOnlyTheCleanup) {
  g_Completions.clear();
  ObjectHandle waiter = ProduceForTest(ClassID::Material);
  RecordingOperation* operation = NewOperationWaitedOnBy(waiter.get());
  waiter.reset();
  operation->InvokeCompletionCallback();
  EXPECT_EQ((std::vector<std::string>{"cleanup"}), g_Completions);

  g_Completions.clear();
  ObjectHandle other = ProduceForTest(ClassID::Material);
  operation->SetCompletionCallback(&Completed, other.get(), nullptr, &Released);
  operation->ClearCompletionCallback();
  operation->InvokeCompletionCallback();
  EXPECT_EQ((std::vector<std::string>{"cleanup"}), g_Completions);
  EXPECT_FALSE(operation->HasCompletionCallback());
  operation->Release();
}

class UserAuthorizationTest : public testing::Test {
 protected:
  // The dialog's script, findable by its class name while the tests run.
  static void SetUpTestSuite() {
    static const ScriptingClassPtr dialogClass = MakeManagedClass("", "UserAuthorizationDialog");
    s_DialogScript.reset(Scripting::CreateScriptAssetForClass(dialogClass));
  }
  static void TearDownTestSuite() {
    Scripting::RegisterScriptForClassName("UserAuthorizationDialog", nullptr);
    s_DialogScript.reset();
  }

  UserAuthorizationTest() { g_Completions.clear(); }
  ~UserAuthorizationTest() override {
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    manager.ReplyToUserAuthorizationRequest(0);
    manager.GetAuthorizationDialog();  // destroys the dialog
  }

  static ObjectHandle s_DialogScript;
};
ObjectHandle UserAuthorizationTest::s_DialogScript;

TEST_F(UserAuthorizationTest, ReplyGrantsTheRequestedModesAndCompletesTheRequestOnce) {
  UserAuthorizationManager& manager = GetUserAuthorizationManager();
  EXPECT_EQ(3, manager.GetGrantedModes());
  EXPECT_EQ(0, manager.GetRequestedModes());

  ObjectHandle waiter = ProduceForTest(ClassID::Material);
  RecordingOperation* operation = NewOperationWaitedOnBy(waiter.get());
  manager.RequestUserAuthorization(UserAuthorizationManager::kMicrophone, operation);
  operation->Release();  // the creator's reference: the manager keeps it alive
  EXPECT_TRUE(g_Completions.empty());
  EXPECT_EQ(UserAuthorizationManager::kMicrophone, manager.GetRequestedModes());

  manager.ReplyToUserAuthorizationRequest(1);
  EXPECT_EQ((std::vector<std::string>{"completed", "cleanup", "destroyed"}), g_Completions);
  EXPECT_EQ(0, manager.GetRequestedModes());
  EXPECT_EQ(3, manager.GetGrantedModes());
  manager.ReplyToUserAuthorizationRequest(1);  // nothing pending: nothing to complete
  EXPECT_EQ(3u, g_Completions.size());
}

TEST_F(UserAuthorizationTest, DialogExistsOnlyWhileARequestIsPending) {
  UserAuthorizationManager& manager = GetUserAuthorizationManager();
  EXPECT_EQ(nullptr, manager.GetAuthorizationDialog());

  manager.RequestUserAuthorization(UserAuthorizationManager::kWebCam, nullptr);
  Object* dialog = manager.GetAuthorizationDialog();
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(ClassID::ScriptBehaviour, dialog->GetClassID());
  auto* component = static_cast<Orvex::Component*>(dialog);
  Orvex::GameObject* gameObject = component->GetGameObject();
  ASSERT_NE(nullptr, gameObject);
  EXPECT_STREQ("", gameObject->GetName());
  EXPECT_EQ(1, gameObject->GetHideFlags());
  EXPECT_EQ(2, gameObject->GetComponentCount());
  EXPECT_EQ(ClassID::Transform, gameObject->GetComponentClassIDAtIndex(0));
  const int gameObjectID = gameObject->GetInstanceID();

  EXPECT_EQ(dialog, manager.GetAuthorizationDialog());  // made once

  manager.ReplyToUserAuthorizationRequest(0);
  EXPECT_EQ(nullptr, manager.GetAuthorizationDialog());
  EXPECT_EQ(nullptr, Object::IDToPointer(gameObjectID));
  EXPECT_EQ(3, manager.GetGrantedModes());
}

}  // namespace
