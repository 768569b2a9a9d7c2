#include "Runtime/Bindings/ObjectBindings.h"

#include <vector>

#include "Runtime/Bindings/Internal/BindingSupport.h"
#include "Runtime/Bindings/Internal/MathConversions.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/LevelSurvivors.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "ScriptingApi/Core/Object.h"

using BindingsInternal::Receiver;
using BindingsInternal::WrapperAs;

namespace {

constexpr int kHideFlagDontSave = 4;

// Disabling runs scripts (OnDisable), which may destroy anything: the game object is found again by its ID
// before each step.
void DisableBehaviours(int gameObjectID) {
  for (int i = 0;; ++i) {
    Orvex::GameObject* gameObject = CastToGameObject(::Object::IDToPointer(gameObjectID));
    if (gameObject == nullptr || i >= gameObject->GetComponentCount()) return;
    if (auto* behaviour = dynamic_cast<Behaviour*>(gameObject->GetComponentAtIndex(i)))
      behaviour->SetEnabled(false);
  }
}

// A game object and its direct children stop their behaviours at once.
void DisableBehavioursOfTree(Orvex::GameObject& gameObject) {
  std::vector<int> gameObjectIDs = {gameObject.GetInstanceID()};
  if (const Transform* transform = gameObject.GetTransform()) {
    for (int i = 0; i < transform->GetChildrenCount(); ++i) {
      const Transform* child = transform->GetChild(i);
      if (child != nullptr && child->GetGameObject() != nullptr)
        gameObjectIDs.push_back(child->GetGameObject()->GetInstanceID());
    }
  }
  for (const int gameObjectID : gameObjectIDs)
    DisableBehaviours(gameObjectID);
}

// Destruction from scripts always goes through the delayed-call manager, so an object destroyed now
// disappears after the current script code has returned; its behaviours stop at once.
void DestroyFromScripting(OrvexEngine::Object* wrapper, float delay) {
  if (!IsWorldPlaying()) {
    ErrorString(
        "Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
        "really "
        "want to destroy something in edit mode. Since this will destroy objects permanently.");
    return;
  }
  ::Object* object = Scripting::ScriptingWrapperToObject<::Object>(wrapper);
  if (object == nullptr) return;
  const int instanceID = object->GetInstanceID();
  if (!(delay > 0.0f)) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(object)) behaviour->SetEnabled(false);
    if (Orvex::GameObject* gameObject = CastToGameObject(::Object::IDToPointer(instanceID)))
      DisableBehavioursOfTree(*gameObject);
  }
  // The scripts that ran may have destroyed it already.
  if (::Object* stillThere = ::Object::IDToPointer(instanceID)) DestroyObjectDelayed(stillThere, delay);
}

// What FindObjectsOfType returns: live objects of the scene, not assets of loaded files or hidden helpers.
bool IsFoundInScene(::Object& object) {
  if ((object.GetHideFlags() & kHideFlagDontSave) != 0 || object.IsPersistent()) return false;
  if (Orvex::GameObject* gameObject = CastToGameObject(&object)) return gameObject->IsActive();
  if (Orvex::Component* component = CastToComponent(&object)) {
    const Orvex::GameObject* owner = component->GetGameObject();
    // A script behaviour without a game object is a scripted asset made at run time.
    if (owner == nullptr) return object.GetClassID() == ClassID::ScriptBehaviour;
    return owner->IsActive();
  }
  return true;
}

}  // namespace

namespace ObjectBindings {

bool CompareBaseObjectsInternal(Object* lhs, Object* rhs) {
  return ::Object::CompareBaseObjectsInternal(lhs, rhs);
}

zemra::Ref<Object> Internal_CloneSingle(Object* data) {
  ::Object& source = Receiver<::Object>(data);
  return WrapperAs<Object>(Instantiate(source));
}

zemra::Ref<Object> INTERNAL_CALL_Internal_InstantiateSingle(Object* data, OrvexEngine::Vector3& position,
                                                            OrvexEngine::Quaternion& rotation) {
  ::Object& source = Receiver<::Object>(data);
  return WrapperAs<Object>(
      InstantiateAt(source, BindingsInternal::ToEngine(position), BindingsInternal::ToEngine(rotation)));
}

void Destroy(Object* object, float t) {
  DestroyFromScripting(object, t);
}

void DestroyObject(Object* object, float t) {
  DestroyFromScripting(object, t);
}

void DestroyImmediate(Object* object, bool /*allowDestroyingAssets*/) {
  DestroyObjectImmediate(Scripting::ScriptingWrapperToObject<::Object>(object), false);
}

zemra::Ref<zemra::ArrayBase> FindObjectsOfType(zemra::SystemType* type) {
  const ScriptingClassPtr klass = Scripting::GetClassFromTypeObject(type);
  if (klass == nullptr) {
    ErrorString("FindAllObjectsOfType: Invalid Type");
    return nullptr;
  }
  const int classID = Scripting::GetClassIDForManagedClass(klass);
  if (classID < 0) {
    ErrorString(
        std::string("FindAllObjectsOfType: The type has to be derived from OrvexEngine.Object. Type is ") +
        klass->GetName() + ".");
    return nullptr;
  }
  std::vector<int> instanceIDs;
  ::Object::FindAllDerivedObjects(classID, &instanceIDs, true);
  std::vector<zemra::Object*> found;
  for (const int instanceID : instanceIDs) {
    ::Object* object = ::Object::IDToPointer(instanceID);
    if (object == nullptr || !IsFoundInScene(*object)) continue;
    zemra::Object* wrapper = Scripting::ScriptingWrapperFor(object);
    if (wrapper != nullptr && Scripting::IsSubclassOf(wrapper->GetClass(), klass)) found.push_back(wrapper);
  }
  zemra::Ref<zemra::ArrayBase> array =
      zemra::ScriptRuntime::NewArray(klass->GetArrayClass(1), static_cast<int32_t>(found.size()));
  for (size_t i = 0; i < found.size(); ++i)
    array->SetValue(static_cast<int32_t>(i), found[i]);
  return array;
}

zemra::Ref<zemra::String> get_name(Object* self) {
  return zemra::String::FromUtf8(Receiver<::Object>(self).GetName());
}

void set_name(Object* self, zemra::String* value) {
  Receiver<::Object>(self).SetName(zemra::String::ToUtf8(value).c_str());
}

void DontDestroyOnLoad(Object* target) {
  if (::Object* object = Scripting::ScriptingWrapperToObject<::Object>(target)) KeepOnLevelLoad(*object);
}

OrvexEngine::HideFlags get_hideFlags(Object* self) {
  return static_cast<OrvexEngine::HideFlags>(Receiver<::Object>(self).GetHideFlags());
}

void set_hideFlags(Object* self, OrvexEngine::HideFlags value) {
  Receiver<::Object>(self).SetHideFlags(static_cast<int>(value));
}

zemra::Ref<zemra::String> ToString(Object* self) {
  return zemra::String::FromUtf8(ObjectToString(Scripting::ScriptingWrapperToObject<::Object>(self)));
}

}  // namespace ObjectBindings
