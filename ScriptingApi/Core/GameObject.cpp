#include "ScriptingApi/Core/GameObject.h"

#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Transform.h"

namespace OrvexEngine {

namespace {
using ComponentArray = GameObject::ComponentArray;
using Shortcut = zemra::InternalCallSite<zemra::Ref<Component>(GameObject*)>;
using Flag = zemra::InternalCallSite<bool(GameObject*)>;

zemra::InternalCallSite<void(GameObject*, zemra::String*)> s_GameObjectCreate(
    "OrvexEngine.GameObject::Internal_CreateGameObject(OrvexEngine.GameObject,System.String)");
zemra::InternalCallSite<zemra::Ref<GameObject>(PrimitiveType)> s_GameObjectCreatePrimitive(
    "OrvexEngine.GameObject::CreatePrimitive(OrvexEngine.PrimitiveType)");
zemra::InternalCallSite<zemra::Ref<Component>(GameObject*, zemra::SystemType*)> s_GameObjectGetComponent(
    "OrvexEngine.GameObject::GetComponent(System.Type)");
zemra::InternalCallSite<zemra::Ref<Component>(GameObject*, zemra::String*)> s_GameObjectGetComponentByName(
    "OrvexEngine.GameObject::GetComponentByName(System.String)");
zemra::InternalCallSite<zemra::Ref<zemra::ArrayBase>(GameObject*, zemra::SystemType*, bool, bool, bool, bool)>
    s_GameObjectGetComponentsInternal(
        "OrvexEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System."
        "Boolean,System.Boolean)");
zemra::InternalCallSite<void(GameObject*, zemra::SystemType*, zemra::SystemType*, bool, bool, bool,
                             zemra::Object*)>
    s_GameObjectGetComponentsForList(
        "OrvexEngine.GameObject::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System."
        "Boolean,System.Boolean,System.Object)");
zemra::InternalCallSite<zemra::Ref<Transform>(GameObject*)> s_GameObjectGetTransform(
    "OrvexEngine.GameObject::get_transform()");
Shortcut s_GameObjectRigidbody("OrvexEngine.GameObject::get_rigidbody()");
Shortcut s_GameObjectCamera("OrvexEngine.GameObject::get_camera()");
Shortcut s_GameObjectLight("OrvexEngine.GameObject::get_light()");
Shortcut s_GameObjectRenderer("OrvexEngine.GameObject::get_renderer()");
Shortcut s_GameObjectAudio("OrvexEngine.GameObject::get_audio()");
Shortcut s_GameObjectGuiText("OrvexEngine.GameObject::get_guiText()");
Shortcut s_GameObjectGuiTexture("OrvexEngine.GameObject::get_guiTexture()");
Shortcut s_GameObjectCollider("OrvexEngine.GameObject::get_collider()");
zemra::InternalCallSite<zemra::Ref<Component>(GameObject*, zemra::String*)> s_GameObjectAddComponent(
    "OrvexEngine.GameObject::AddComponent(System.String)");
zemra::InternalCallSite<zemra::Ref<Component>(GameObject*, zemra::SystemType*)>
    s_GameObjectAddComponentWithType("OrvexEngine.GameObject::Internal_AddComponentWithType(System.Type)");
zemra::InternalCallSite<int32_t(GameObject*)> s_GameObjectGetLayer("OrvexEngine.GameObject::get_layer()");
zemra::InternalCallSite<void(GameObject*, int32_t)> s_GameObjectSetLayer(
    "OrvexEngine.GameObject::set_layer(System.Int32)");
zemra::InternalCallSite<void(GameObject*, bool)> s_GameObjectSetActive(
    "OrvexEngine.GameObject::SetActive(System.Boolean)");
Flag s_GameObjectActiveSelf("OrvexEngine.GameObject::get_activeSelf()");
Flag s_GameObjectActiveInHierarchy("OrvexEngine.GameObject::get_activeInHierarchy()");
Flag s_GameObjectGetIsStatic("OrvexEngine.GameObject::get_isStatic()");
zemra::InternalCallSite<void(GameObject*, bool)> s_GameObjectSetIsStatic(
    "OrvexEngine.GameObject::set_isStatic(System.Boolean)");
zemra::InternalCallSite<zemra::Ref<zemra::String>(GameObject*)> s_GameObjectGetTag(
    "OrvexEngine.GameObject::get_tag()");
zemra::InternalCallSite<zemra::Ref<GameObject>(zemra::String*)> s_GameObjectFindGameObjectWithTag(
    "OrvexEngine.GameObject::FindGameObjectWithTag(System.String)");
zemra::InternalCallSite<zemra::Ref<zemra::ArrayBase>(zemra::String*)> s_GameObjectFindGameObjectsWithTag(
    "OrvexEngine.GameObject::FindGameObjectsWithTag(System.String)");
zemra::InternalCallSite<void(GameObject*, zemra::String*, zemra::Object*, SendMessageOptions)>
    s_GameObjectSendMessage(
        "OrvexEngine.GameObject::SendMessage(System.String,System.Object,OrvexEngine.SendMessageOptions)");
zemra::InternalCallSite<zemra::Ref<GameObject>(zemra::String*)> s_GameObjectFind(
    "OrvexEngine.GameObject::Find(System.String)");
}  // namespace

// The engine object is made for, and bound to, the object under construction: it becomes this object's
// wrapper, so no second wrapper is ever made for it.
void GameObject::Internal_CreateGameObject(GameObject* self, zemra::String* name) {
  s_GameObjectCreate(self, name);
}

GameObject::GameObject() {
  Internal_CreateGameObject(this, nullptr);
}

GameObject::GameObject(zemra::String* name) {
  Internal_CreateGameObject(this, name);
}

// A null list is refused before anything is made: a constructor that throws after binding its object would
// leave the engine object holding a wrapper that no longer exists.
GameObject::GameObject(zemra::String* name, TypeArray* components) {
  if (components == nullptr) throw zemra::NullReferenceException();
  Internal_CreateGameObject(this, name);
  for (const zemra::Ref<zemra::SystemType>& type : *components)
    AddComponent(type.Get());
}

zemra::Ref<GameObject> GameObject::CreatePrimitive(PrimitiveType type) {
  return s_GameObjectCreatePrimitive(type);
}
zemra::Ref<Component> GameObject::GetComponent(zemra::SystemType* type) {
  return s_GameObjectGetComponent(this, type);
}
zemra::Ref<Component> GameObject::GetComponent(zemra::String* type) {
  return s_GameObjectGetComponentByName(this, type);
}

zemra::Ref<Component> GameObject::GetComponentInChildren(zemra::SystemType* type) {
  if (get_activeInHierarchy()) {
    zemra::Ref<Component> found = GetComponent(type);
    if (op_Implicit(found.Get())) return found;
  }
  const zemra::Ref<Transform> transform = get_transform();
  if (!op_Implicit(transform.Get())) return nullptr;
  // The child count is read at every step, as the child enumerator does.
  const zemra::Ref<zemra::IEnumerator> children = transform->GetEnumerator();
  while (children->MoveNext()) {
    const zemra::Ref<Transform> child = Generic::Checked<Transform>(children->GetCurrent().Get());
    zemra::Ref<Component> found = NotNull(NotNull(child).get_gameObject()).GetComponentInChildren(type);
    if (found != nullptr) return found;
  }
  return nullptr;
}

zemra::Ref<Component> GameObject::GetComponentInParent(zemra::SystemType* type) {
  if (get_activeInHierarchy()) {
    zemra::Ref<Component> found = GetComponent(type);
    if (found != nullptr) return found;
  }
  for (zemra::Ref<Transform> parent = NotNull(get_transform()).get_parent(); parent != nullptr;
       parent = parent->get_parent()) {
    const zemra::Ref<GameObject> gameObject = NotNull(parent).get_gameObject();
    if (!NotNull(gameObject).get_activeInHierarchy()) continue;
    zemra::Ref<Component> found = gameObject->GetComponent(type);
    if (found != nullptr) return found;
  }
  return nullptr;
}

zemra::Ref<ComponentArray> GameObject::GetComponents(zemra::SystemType* type) {
  return Generic::CheckedArray<Component>(GetComponentsInternal(type, false, false, true, false).Get());
}

zemra::Ref<ComponentArray> GameObject::GetComponentsInChildren(zemra::SystemType* type,
                                                               bool includeInactive) {
  return Generic::CheckedArray<Component>(
      GetComponentsInternal(type, false, true, includeInactive, false).Get());
}

zemra::Ref<zemra::ArrayBase> GameObject::GetComponentsInternal(zemra::SystemType* type,
                                                               bool useSearchTypeAsArrayReturnType,
                                                               bool recursive, bool includeInactive,
                                                               bool reverse) {
  return s_GameObjectGetComponentsInternal(this, type, useSearchTypeAsArrayReturnType, recursive,
                                           includeInactive, reverse);
}

void GameObject::GetComponentsForListInternal(zemra::SystemType* searchType, zemra::SystemType* elementType,
                                              bool recursive, bool includeInactive, bool reverse,
                                              zemra::Object* results) {
  s_GameObjectGetComponentsForList(this, searchType, elementType, recursive, includeInactive, reverse,
                                   results);
}

zemra::Ref<Component> GameObject::AddComponent(zemra::SystemType* componentType) {
  return s_GameObjectAddComponentWithType(this, componentType);
}

zemra::Ref<Component> GameObject::AddComponent(zemra::String* className) {
  return s_GameObjectAddComponent(this, className);
}
zemra::Ref<Transform> GameObject::get_transform() {
  return s_GameObjectGetTransform(this);
}
zemra::Ref<Component> GameObject::get_rigidbody() {
  return s_GameObjectRigidbody(this);
}
zemra::Ref<Component> GameObject::get_camera() {
  return s_GameObjectCamera(this);
}
zemra::Ref<Component> GameObject::get_light() {
  return s_GameObjectLight(this);
}
zemra::Ref<Component> GameObject::get_renderer() {
  return s_GameObjectRenderer(this);
}
zemra::Ref<Component> GameObject::get_audio() {
  return s_GameObjectAudio(this);
}
zemra::Ref<Component> GameObject::get_guiText() {
  return s_GameObjectGuiText(this);
}
zemra::Ref<Component> GameObject::get_guiTexture() {
  return s_GameObjectGuiTexture(this);
}
zemra::Ref<Component> GameObject::get_collider() {
  return s_GameObjectCollider(this);
}
int32_t GameObject::get_layer() {
  return s_GameObjectGetLayer(this);
}
void GameObject::set_layer(int32_t value) {
  s_GameObjectSetLayer(this, value);
}
bool GameObject::get_activeSelf() {
  return s_GameObjectActiveSelf(this);
}
bool GameObject::get_activeInHierarchy() {
  return s_GameObjectActiveInHierarchy(this);
}
void GameObject::SetActive(bool value) {
  s_GameObjectSetActive(this, value);
}
bool GameObject::get_isStatic() {
  return s_GameObjectGetIsStatic(this);
}
void GameObject::set_isStatic(bool value) {
  s_GameObjectSetIsStatic(this, value);
}
zemra::Ref<zemra::String> GameObject::get_tag() {
  return s_GameObjectGetTag(this);
}

void GameObject::SendMessage(zemra::String* methodName, zemra::Object* value, SendMessageOptions options) {
  s_GameObjectSendMessage(this, methodName, value, options);
}

void GameObject::SendMessage(zemra::String* methodName, SendMessageOptions options) {
  SendMessage(methodName, nullptr, options);
}

zemra::Ref<GameObject> GameObject::Find(zemra::String* name) {
  return s_GameObjectFind(name);
}
zemra::Ref<GameObject> GameObject::FindGameObjectWithTag(zemra::String* tag) {
  return s_GameObjectFindGameObjectWithTag(tag);
}

zemra::Ref<zemra::Array<GameObject, 1>> GameObject::FindGameObjectsWithTag(zemra::String* tag) {
  return Generic::CheckedArray<GameObject>(s_GameObjectFindGameObjectsWithTag(tag).Get());
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::GameObject, "OrvexEngine", "GameObject") {}
