#include "Tests/Runtime/Player/PlayerTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Classes/EngineModules.h"
#include "Runtime/Bindings/StartScriptRuntime.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Tests/Support/PlayerTestData.h"
#include "Tests/Support/TempFolder.h"

namespace {

// A component class nothing else handles messages for stands in for scripts that receive them.
constexpr int kReceiverClass = ClassID::OcclusionPortal;

void RecordMessage(Object*, int messageID, MessageData& data) {
  const std::string message = std::string(GetMessageHandler().MessageIDToName(messageID)) + " " +
                              std::to_string(data.Get<intptr_t>());
  ReceivedMessages().push_back(message);
  if (ReceivedMessageHook()) ReceivedMessageHook()(message);
}

class PlayerEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    m_Folder = std::make_unique<TempFolder>();
    const std::string data = *m_Folder / "Data";
    ASSERT_EQ(WritePlayerTestDataInChild(data), "");

    PlayerPrefs::UseFile(*m_Folder / "prefs.json");
    const std::string managed = AppendPathName(data, "Managed");
    const char* arguments[] = {""};
    RegisterManagedAssemblies();
    StartScriptRuntime(managed.c_str(), managed.c_str(), 1, arguments);
    ASSERT_TRUE(PlayerInitEngineNoGraphics(data, m_Folder->Path(), EngineClassLibraries()));
    for (const MessageIdentifier* message :
         {&kApplicationPause, &kApplicationFocus, &kApplicationQuit, &kLevelWasLoaded})
      Orvex::GameObject::RegisterMessageHandler(kReceiverClass, *message, &RecordMessage,
                                                message->parameterType);
    ASSERT_TRUE(PlayerInitEngineGraphics());
    PlayerLoadFirstLevel();
  }

  void TearDown() override {
    PlayerCleanup(true, true);
    m_Folder.reset();
  }

 private:
  std::unique_ptr<TempFolder> m_Folder;
};

testing::Environment* const g_PlayerEnvironment = testing::AddGlobalTestEnvironment(new PlayerEnvironment);

}  // namespace

std::vector<std::string>& ReceivedMessages() {
  static std::vector<std::string> messages;
  return messages;
}

std::function<void(const std::string&)>& ReceivedMessageHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

Object& MakeReceiver(const char* name) {
  return CreateGameObject(name, {"Transform", "OcclusionPortal"});
}

Object* FindGameObject(const char* name) {
  Transform* transform = Orvex::GameObject::FindByPath(name);
  return transform != nullptr ? transform->GetGameObject() : nullptr;
}

bool RunFramesUntil(const std::function<bool()>& done) {
  for (int frame = 0; frame < 2000; ++frame) {
    if (done()) return true;
    PlayerLoop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}
