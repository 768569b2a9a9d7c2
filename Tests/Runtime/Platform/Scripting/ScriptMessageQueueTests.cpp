#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Platform/Scripting/PlatformEvents.h"
#include "Runtime/Platform/Scripting/ScriptMessageQueue.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"
#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"
#include "Tests/Support/LogCapture.h"

namespace bridgetest {
namespace {

class ScriptMessages : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    HeardMessages().clear();
    receiver = &CreateGameObject("Receiver", {"Transform"});
    receiverID = receiver->GetInstanceID();
    auto* behaviour = static_cast<Orvex::Component*>(
        ::Object::Produce(ClassID::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
    receiver->AddComponentInternal(behaviour);
    Scripting::ConnectScriptingWrapper(zemra::MakeRef<Listener>("r").Get(), behaviour);
  }
  void TearDown() override {
    RelayHook() = nullptr;
    if (::Object::IDToPointer(receiverID) != nullptr) DestroyObjectImmediate(receiver);
    BridgeTest::TearDown();
  }
  static void Drain() { SendMessage(GetScriptMessageQueue()); }

  Orvex::GameObject* receiver = nullptr;
  int receiverID = 0;
};

TEST_F(ScriptMessages, DeliveredInOrderNextFrameWithExactTextsForMisses) {
  OrvexSendMessage("Receiver", "Named", "one");
  OrvexSendMessage("Nobody", "Named", "lost");
  OrvexSendMessage(nullptr, "Named", "lost");
  OrvexSendMessage("Receiver", "Missing", "lost");
  OrvexSendMessage("Receiver", "Named", "two");
  EXPECT_TRUE(HeardMessages().empty());  // nothing is delivered while sending
  LogCapture log;
  Drain();
  EXPECT_EQ((std::vector<std::string>{"r Named one", "r Named two"}), HeardMessages());
  EXPECT_EQ(
      "SendMessage: object Nobody not found!\n"
      "SendMessage: object  not found!\n"
      "SendMessage: object Receiver does not have receiver for function Missing!\n",
      log.Text());
  EXPECT_EQ(0u, GetScriptMessageQueue().PendingCount());
}

TEST_F(ScriptMessages, AnInactiveObjectIsNotFound) {
  receiver->SetActive(false);
  OrvexSendMessage("Receiver", "Named", "x");
  LogCapture log;
  Drain();
  EXPECT_EQ("SendMessage: object Receiver not found!\n", log.Text());
}

TEST_F(ScriptMessages, AMainThreadSendInsideAReceiverJoinsTheSameDrain) {
  RelayHook() = [](const std::string& text) {
    if (text == "first") OrvexSendMessage("Receiver", "Named", "from inside");
  };
  OrvexSendMessage("Receiver", "Relay", "first");
  OrvexSendMessage("Receiver", "Named", "queued before");
  Drain();
  EXPECT_EQ((std::vector<std::string>{"r Relay first", "r Named queued before", "r Named from inside"}),
            HeardMessages());
}

// A sender on another thread while a drain runs waits for it, and its message goes in the next frame.
TEST_F(ScriptMessages, AnotherThreadsSendDuringADrainWaitsForTheNextFrame) {
  static std::thread* sender;
  static std::atomic<bool> started;
  started = false;
  RelayHook() = [](const std::string&) {
    sender = new std::thread([] {
      started = true;
      OrvexSendMessage("Receiver", "Named", "from the other thread");
    });
    while (!started)
      std::this_thread::yield();
    // Give the sender time to block on the queue; the order below holds however long this is.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  OrvexSendMessage("Receiver", "Relay", "go");
  Drain();
  sender->join();
  delete sender;
  EXPECT_EQ(std::vector<std::string>{"r Relay go"}, HeardMessages());
  Drain();
  EXPECT_EQ((std::vector<std::string>{"r Relay go", "r Named from the other thread"}), HeardMessages());
}

TEST_F(ScriptMessages, PlatformEventsWithoutTheirScriptClassesAreDropped) {
  // The test engine assembly has no display or ad classes: raised flags are lowered without a call.
  QueueDisplaysUpdatedEvent();
  QueueBannerWasLoadedEvent();
  LogCapture log;
  DeliverPlatformEvents();
  DeliverPlatformEvents();
  EXPECT_TRUE(log.Empty()) << log.Text();
}

}  // namespace
}  // namespace bridgetest
