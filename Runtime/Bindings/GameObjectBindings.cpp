#include "Runtime/Bindings/GameObjectBindings.h"

#include <vector>

#include "Runtime/Bindings/ComponentQueries.h"
#include "Runtime/Bindings/Internal/BindingSupport.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/GameObjectScripting.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptBehaviourCalls.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/Transform.h"

using BindingsInternal::Receiver;
using BindingsInternal::WrapperAs;
using GameObjectBindings::ComponentResult;

namespace {

Orvex::GameObject& Self(OrvexEngine::GameObject* self) {
  return Receiver<Orvex::GameObject>(self);
}

ComponentResult Derived(OrvexEngine::GameObject* self, int classID) {
  return WrapperAs<OrvexEngine::Component>(Self(self).QueryComponentImplementation(classID));
}

ComponentResult Exact(OrvexEngine::GameObject* self, int classID) {
  return WrapperAs<OrvexEngine::Component>(Self(self).QueryComponentExactClassID(classID));
}

// A shape's game object: its mesh filter, collider and renderer. The built-in meshes come with the mesh
// classes; until then the filter stays empty.
Orvex::GameObject* MakePrimitive(OrvexEngine::PrimitiveType type) {
  switch (type) {
    case OrvexEngine::PrimitiveType::Sphere:
      return &CreateGameObject("Sphere", {"Transform", "MeshFilter", "SphereCollider", "MeshRenderer"});
    case OrvexEngine::PrimitiveType::Capsule:
      return &CreateGameObject("Capsule", {"Transform", "MeshFilter", "CapsuleCollider", "MeshRenderer"});
    case OrvexEngine::PrimitiveType::Cylinder:
      return &CreateGameObject("Cylinder", {"Transform", "MeshFilter", "CapsuleCollider", "MeshRenderer"});
    case OrvexEngine::PrimitiveType::Cube:
      return &CreateGameObject("Cube", {"Transform", "MeshFilter", "BoxCollider", "MeshRenderer"});
    case OrvexEngine::PrimitiveType::Plane:
      return &CreateGameObject("Plane", {"Transform", "MeshFilter", "MeshCollider", "MeshRenderer"});
    case OrvexEngine::PrimitiveType::Quad:
      return &CreateGameObject("Quad", {"Transform", "MeshFilter", "MeshCollider", "MeshRenderer"});
  }
  return nullptr;
}

}  // namespace

namespace GameObjectBindings {

void Internal_CreateGameObject(GameObject* self, zemra::String* name) {
  const std::string utf8 = zemra::String::ToUtf8(name);
  Orvex::GameObject* gameObject = ScriptCreateGameObject(name != nullptr ? utf8.c_str() : nullptr);
  Scripting::ConnectScriptingWrapper(self, gameObject);
}

zemra::Ref<GameObject> CreatePrimitive(OrvexEngine::PrimitiveType type) {
  return WrapperAs<GameObject>(MakePrimitive(type));
}

ComponentResult GetComponent(GameObject* self, zemra::SystemType* type) {
  return ComponentResult(
      zemra::As<OrvexEngine::Component>(ComponentQueries::GetComponentByType(Self(self), type)));
}

ComponentResult GetComponentByName(GameObject* self, zemra::String* type) {
  Orvex::GameObject& gameObject = Self(self);
  return ComponentResult(zemra::As<OrvexEngine::Component>(
      ComponentQueries::GetComponentByName(gameObject, zemra::String::ToUtf8(type).c_str())));
}

zemra::Ref<zemra::ArrayBase> GetComponentsInternal(GameObject* self, zemra::SystemType* type,
                                                   bool useSearchTypeAsArrayReturnType, bool recursive,
                                                   bool includeInactive, bool reverse) {
  return ComponentQueries::GetComponentsByType(Self(self), type, useSearchTypeAsArrayReturnType, recursive,
                                               includeInactive, reverse);
}

void GetComponentsForListInternal(GameObject* self, zemra::SystemType* searchType,
                                  zemra::SystemType* elementType, bool recursive, bool includeInactive,
                                  bool reverse, zemra::Object* results) {
  ComponentQueries::GetComponentsByTypeForList(Self(self), searchType, elementType, recursive,
                                               includeInactive, reverse, results);
}

zemra::Ref<OrvexEngine::Transform> get_transform(GameObject* self) {
  return WrapperAs<OrvexEngine::Transform>(Self(self).GetTransform());
}

ComponentResult get_rigidbody(GameObject* self) {
  return Derived(self, ClassID::Rigidbody);
}
ComponentResult get_camera(GameObject* self) {
  return Exact(self, ClassID::Camera);
}
ComponentResult get_light(GameObject* self) {
  return Exact(self, ClassID::Light);
}
ComponentResult get_renderer(GameObject* self) {
  return Derived(self, ClassID::Renderer);
}
ComponentResult get_audio(GameObject* self) {
  return Derived(self, ClassID::AudioSource);
}
ComponentResult get_guiText(GameObject* self) {
  return Derived(self, ClassID::GUIText);
}
ComponentResult get_guiTexture(GameObject* self) {
  return Derived(self, ClassID::GUITexture);
}
ComponentResult get_collider(GameObject* self) {
  return Derived(self, ClassID::Collider);
}

ComponentResult AddComponent(GameObject* self, zemra::String* className) {
  Orvex::GameObject& gameObject = Self(self);
  return ComponentResult(zemra::As<OrvexEngine::Component>(
      ScriptAddComponentByName(&gameObject, zemra::String::ToUtf8(className).c_str())));
}

ComponentResult Internal_AddComponentWithType(GameObject* self, zemra::SystemType* componentType) {
  Orvex::GameObject& gameObject = Self(self);
  return ComponentResult(
      zemra::As<OrvexEngine::Component>(ScriptAddComponentWithType(&gameObject, componentType)));
}

int32_t get_layer(GameObject* self) {
  return static_cast<int32_t>(Self(self).GetLayer());
}
void set_layer(GameObject* self, int32_t value) {
  Self(self).SetLayer(value);
}
void SetActive(GameObject* self, bool value) {
  Self(self).SetActive(value);
}
bool get_activeSelf(GameObject* self) {
  return Self(self).IsSelfActive();
}
bool get_activeInHierarchy(GameObject* self) {
  return Self(self).IsActive();
}
bool get_isStatic(GameObject* self) {
  return Self(self).GetIsStatic();
}
void set_isStatic(GameObject* self, bool value) {
  Self(self).SetIsStatic(value);
}

zemra::Ref<zemra::String> get_tag(GameObject* self) {
  const std::string& tag = TagToString(Self(self).GetTag());
  if (tag.empty()) Scripting::RaiseManagedException("GameObject has undefined tag!");
  return zemra::String::FromUtf8(tag);
}

zemra::Ref<GameObject> FindGameObjectWithTag(zemra::String* tag) {
  return WrapperAs<GameObject>(::FindGameObjectWithTag(TagFromScriptString(zemra::String::ToUtf8(tag))));
}

zemra::Ref<zemra::ArrayBase> FindGameObjectsWithTag(zemra::String* tag) {
  std::vector<Orvex::GameObject*> found;
  ::FindGameObjectsWithTag(TagFromScriptString(zemra::String::ToUtf8(tag)), found);
  const ScriptingClassPtr elementClass = Scripting::GetManagedClassForClassID(ClassID::GameObject);
  zemra::Ref<zemra::ArrayBase> array =
      zemra::ScriptRuntime::NewArray(elementClass->GetArrayClass(1), static_cast<int32_t>(found.size()));
  for (size_t i = 0; i < found.size(); ++i)
    array->SetValue(static_cast<int32_t>(i), Scripting::ScriptingWrapperFor(found[i]));
  return array;
}

void SendMessage(GameObject* self, zemra::String* methodName, zemra::Object* value,
                 OrvexEngine::SendMessageOptions /*options*/) {
  Scripting::SendScriptingMessage(Self(self), zemra::String::ToUtf8(methodName), value);
}

zemra::Ref<GameObject> Find(zemra::String* name) {
  const Transform* found = Orvex::GameObject::FindByPath(zemra::String::ToUtf8(name));
  return WrapperAs<GameObject>(found != nullptr ? found->GetGameObject() : nullptr);
}

}  // namespace GameObjectBindings
