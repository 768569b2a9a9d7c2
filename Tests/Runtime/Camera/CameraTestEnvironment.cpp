#include <gtest/gtest.h>

#include "Runtime/Camera/CameraClasses.h"
#include "Runtime/Camera/SceneManager.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

namespace cameratest {

std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

std::function<void(Orvex::GameObject&)>& OnVisibilityMessage() {
  static std::function<void(Orvex::GameObject&)> hook;
  return hook;
}

namespace {

void RecordVisibility(const char* what, Object* receiver) {
  Orvex::GameObject& gameObject = static_cast<Orvex::Component*>(receiver)->GetGameObjectRef();
  Events().push_back(std::string(what) + " " + gameObject.GetName());
  if (OnVisibilityMessage()) OnVisibilityMessage()(gameObject);
}

void RecordBecameVisible(Object* receiver, int, MessageData&) {
  RecordVisibility("visible", receiver);
}

void RecordBecameInvisible(Object* receiver, int, MessageData&) {
  RecordVisibility("invisible", receiver);
}

void RecordEvent(void*, Object* sender, int code) {
  Events().push_back("event " + std::to_string(code) + " " + static_cast<Renderer*>(sender)->GetName());
}

// Renderers hear nothing themselves here: a "Light" on the same game object records the messages.
class CameraEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    static constexpr ClassLibraryRegistration kLibraries[] = {&RegisterCameraClasses};
    InitializeEngine(kLibraries);
    Orvex::GameObject::RegisterMessageHandler(ClassID::Light, kBecameVisible, &RecordBecameVisible,
                                              kNoParameter);
    Orvex::GameObject::RegisterMessageHandler(ClassID::Light, kBecameInvisible, &RecordBecameInvisible,
                                              kNoParameter);
    InitializeEngineGraphics();
  }
};

testing::Environment* const g_CameraEnvironment = testing::AddGlobalTestEnvironment(new CameraEnvironment);

}  // namespace

void RendererFixture::SetUp() {
  Events().clear();
  OnVisibilityMessage() = nullptr;
}

void RendererFixture::TearDown() {
  OnVisibilityMessage() = nullptr;
  for (const int instanceID : m_Objects)
    if (Object* gameObject = Object::IDToPointer(instanceID)) DestroyObjectImmediate(gameObject);
  Renderer::FlushPendingRenderers();
  SceneManager& scene = GetSceneManager();
  scene.ProcessPendingRemovals();
  EXPECT_EQ(scene.GetNodeCount(), 0u);
  Events().clear();
}

Renderer& RendererFixture::MakeRenderer(const std::string& name) {
  Orvex::GameObject& gameObject = CreateGameObject(name, {"Transform", "LineRenderer", "Light"});
  m_Objects.push_back(gameObject.GetInstanceID());
  return *gameObject.QueryComponent<Renderer>();
}

void RendererFixture::Listen(Renderer& renderer) {
  renderer.AddEvent(&RecordEvent, nullptr);
}

}  // namespace cameratest
