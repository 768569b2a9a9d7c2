#include "Runtime/Objects/GameObjectQueries.h"

#include <set>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"

namespace {

constexpr int kMainCameraTag = 5;

Orvex::GameObject* GameObjectOfChild(const Transform& transform, int index) {
  Transform* child = transform.GetChild(index);
  return child != nullptr ? child->GetGameObject() : nullptr;
}

template <class Visit>
void WalkDepthFirst(Orvex::GameObject& gameObject, const Visit& visit) {
  visit(gameObject);
  Transform* transform = gameObject.GetTransform();
  for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i) {
    if (Orvex::GameObject* child = GameObjectOfChild(*transform, i)) WalkDepthFirst(*child, visit);
  }
}

void AppendComponents(Orvex::GameObject& gameObject, int classID, bool exact,
                      std::vector<Orvex::Component*>& components) {
  for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
    const int componentClassID = gameObject.GetComponentClassIDAtIndex(i);
    if (exact ? componentClassID != classID : !Object::IsDerivedFrom(componentClassID, classID)) continue;
    if (Orvex::Component* component = gameObject.GetComponentAtIndex(i)) components.push_back(component);
  }
}

bool IsScriptClassOrSubclass(ScriptingClassPtr klass, ScriptingClassPtr base) {
  return klass != nullptr && (klass == base || Scripting::IsSubclassOf(klass, base));
}

}  // namespace

Orvex::GameObject* FindGameObjectWithTag(int tag) {
  for (Orvex::GameObject& gameObject :
       Orvex::GameObject::GetActiveGameObjects(Orvex::GameObject::kActiveTaggedList)) {
    if (gameObject.GetTag() == tag) return &gameObject;
  }
  return nullptr;
}

void FindGameObjectsWithTag(int tag, std::vector<Orvex::GameObject*>& gameObjects) {
  for (Orvex::GameObject& gameObject :
       Orvex::GameObject::GetActiveGameObjects(Orvex::GameObject::kActiveTaggedList)) {
    if (gameObject.GetTag() == tag) gameObjects.push_back(&gameObject);
  }
}

int TagFromScriptString(const std::string& name) {
  const int tag = StringToTag(name);
  if (tag == -1) Scripting::RaiseManagedException("Tag: %s is not defined!", name.c_str());
  return tag;
}

Orvex::Component* FindMainCamera() {
  std::vector<Orvex::GameObject*> tagged;
  FindGameObjectsWithTag(kMainCameraTag, tagged);
  for (Orvex::GameObject* gameObject : tagged) {
    auto* camera = static_cast<Behaviour*>(gameObject->QueryComponentExactClassID(ClassID::Camera));
    if (camera != nullptr && camera->GetEnabled()) return camera;
  }
  return nullptr;
}

void GetComponentsInChildren(Orvex::GameObject& gameObject, bool includeInactive, int classID,
                             std::vector<Orvex::Component*>& components) {
  WalkDepthFirst(gameObject, [&](Orvex::GameObject& visited) {
    if (includeInactive || visited.IsActive()) AppendComponents(visited, classID, false, components);
  });
}

void GetComponentsInChildrenExactClassID(Orvex::GameObject& gameObject, int classID,
                                         std::vector<Orvex::Component*>& components) {
  WalkDepthFirst(gameObject,
                 [&](Orvex::GameObject& visited) { AppendComponents(visited, classID, true, components); });
}

Orvex::Component* GetComponentInParentsExactClassID(Orvex::GameObject& gameObject, int classID) {
  for (Orvex::GameObject* walk = &gameObject; walk != nullptr;) {
    if (Orvex::Component* component = walk->QueryComponentExactClassID(classID)) return component;
    Transform* transform = walk->GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    walk = parent != nullptr ? parent->GetGameObject() : nullptr;
  }
  return nullptr;
}

Orvex::Component* FindComponentByScript(Orvex::GameObject& gameObject, int classID, Object* script) {
  if (classID != ClassID::ScriptBehaviour) return gameObject.QueryComponentImplementation(classID);
  ScriptingClassPtr scriptClass = script != nullptr ? Scripting::GetScriptAssetClass(*script) : nullptr;
  if (scriptClass == nullptr) return nullptr;
  for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
    if (!Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), ClassID::ScriptBehaviour)) continue;
    Orvex::Component* component = gameObject.GetComponentAtIndex(i);
    if (component == nullptr || component->GetCachedScriptingObject() == nullptr) continue;
    if (IsScriptClassOrSubclass(Scripting::GetScriptBehaviourClass(*component), scriptClass))
      return component;
  }
  return nullptr;
}

void ResetComponentToDefaults(Orvex::Component& component) {
  component.Reset();
  component.SetDefaults();
  component.AwakeFromLoad(kAwakeDefault);
}

std::string ObjectToString(Object* object) {
  if (object == nullptr) return "null";
  const std::string typeName = object->GetClassID() == ClassID::ScriptBehaviour
                                   ? Scripting::GetScriptFullClassName(*object)
                                   : std::string("OrvexEngine.") + object->GetClassName();
  return std::string(object->GetName()) + " (" + typeName + ")";
}

void SendMessageToActiveGameObjects(const MessageIdentifier& message, MessageData& data) {
  std::vector<Object*> gameObjects;
  FindAllDerivedObjectPointers(ClassID::GameObject, &gameObjects, false);
  std::set<int> activeIDs;
  for (Object* object : gameObjects) {
    if (static_cast<Orvex::GameObject*>(object)->IsActive()) activeIDs.insert(object->GetInstanceID());
  }
  for (int instanceID : activeIDs) {
    auto* gameObject = static_cast<Orvex::GameObject*>(Object::IDToPointer(instanceID));
    if (gameObject != nullptr && gameObject->IsActive()) gameObject->SendMessageAny(message, data);
  }
}
