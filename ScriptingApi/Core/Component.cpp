#include "ScriptingApi/Core/Component.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/Transform.h"

namespace OrvexEngine {

namespace {
using ComponentArray = Component::ComponentArray;
using Sibling = zemra::InternalCallSite<zemra::Ref<Component>(Component*)>;

zemra::InternalCallSite<zemra::Ref<Transform>(Component*)> s_GetTransform(
    "OrvexEngine.Component::InternalGetTransform()");
zemra::InternalCallSite<zemra::Ref<GameObject>(Component*)> s_GetGameObject(
    "OrvexEngine.Component::InternalGetGameObject()");
Sibling s_Rigidbody("OrvexEngine.Component::get_rigidbody()");
Sibling s_Rigidbody2D("OrvexEngine.Component::get_rigidbody2D()");
Sibling s_Camera("OrvexEngine.Component::get_camera()");
Sibling s_Light("OrvexEngine.Component::get_light()");
Sibling s_Animation("OrvexEngine.Component::get_animation()");
Sibling s_Renderer("OrvexEngine.Component::get_renderer()");
Sibling s_Audio("OrvexEngine.Component::get_audio()");
Sibling s_GuiText("OrvexEngine.Component::get_guiText()");
Sibling s_GuiTexture("OrvexEngine.Component::get_guiTexture()");
Sibling s_Collider("OrvexEngine.Component::get_collider()");
Sibling s_Collider2D("OrvexEngine.Component::get_collider2D()");
Sibling s_ParticleSystem("OrvexEngine.Component::get_particleSystem()");
zemra::InternalCallSite<zemra::Ref<Component>(Component*, zemra::SystemType*)> s_GetComponent(
    "OrvexEngine.Component::GetComponent(System.Type)");
zemra::InternalCallSite<zemra::Ref<zemra::ArrayBase>(Component*, zemra::SystemType*)> s_GetComponents(
    "OrvexEngine.Component::GetComponents(System.Type)");
zemra::InternalCallSite<zemra::Ref<zemra::ArrayBase>(Component*, zemra::SystemType*)> s_GetComponentsTyped(
    "OrvexEngine.Component::GetComponentsWithCorrectReturnType(System.Type)");
zemra::InternalCallSite<void(Component*, zemra::SystemType*, zemra::SystemType*, bool, bool, zemra::Object*)>
    s_GetComponentsForList(
        "OrvexEngine.Component::GetComponentsForListInternal(System.Type,System.Type,System.Boolean,System."
        "Boolean,System.Object)");
zemra::InternalCallSite<zemra::Ref<zemra::String>(Component*)> s_GetTag("OrvexEngine.Component::get_tag()");
zemra::InternalCallSite<void(Component*, zemra::String*, zemra::Object*, SendMessageOptions)> s_SendMessage(
    "OrvexEngine.Component::SendMessage(System.String,System.Object,OrvexEngine.SendMessageOptions)");
}  // namespace

zemra::Ref<Transform> Component::get_transform() {
  return s_GetTransform(this);
}
zemra::Ref<GameObject> Component::get_gameObject() {
  return s_GetGameObject(this);
}
zemra::Ref<Component> Component::get_rigidbody() {
  return s_Rigidbody(this);
}
zemra::Ref<Component> Component::get_rigidbody2D() {
  return s_Rigidbody2D(this);
}
zemra::Ref<Component> Component::get_camera() {
  return s_Camera(this);
}
zemra::Ref<Component> Component::get_light() {
  return s_Light(this);
}
zemra::Ref<Component> Component::get_animation() {
  return s_Animation(this);
}
zemra::Ref<Component> Component::get_renderer() {
  return s_Renderer(this);
}
zemra::Ref<Component> Component::get_audio() {
  return s_Audio(this);
}
zemra::Ref<Component> Component::get_guiText() {
  return s_GuiText(this);
}
zemra::Ref<Component> Component::get_guiTexture() {
  return s_GuiTexture(this);
}
zemra::Ref<Component> Component::get_collider() {
  return s_Collider(this);
}
zemra::Ref<Component> Component::get_collider2D() {
  return s_Collider2D(this);
}
zemra::Ref<Component> Component::get_particleSystem() {
  return s_ParticleSystem(this);
}

zemra::Ref<Component> Component::GetComponent(zemra::SystemType* type) {
  return s_GetComponent(this, type);
}

zemra::Ref<Component> Component::GetComponent(zemra::String* type) {
  return NotNull(get_gameObject()).GetComponent(type);
}

zemra::Ref<Component> Component::GetComponentInChildren(zemra::SystemType* type) {
  return NotNull(get_gameObject()).GetComponentInChildren(type);
}

zemra::Ref<ComponentArray> Component::GetComponentsInChildren(zemra::SystemType* type, bool includeInactive) {
  return NotNull(get_gameObject()).GetComponentsInChildren(type, includeInactive);
}

zemra::Ref<Component> Component::GetComponentInParent(zemra::SystemType* type) {
  return NotNull(get_gameObject()).GetComponentInParent(type);
}

zemra::Ref<ComponentArray> Component::GetComponents(zemra::SystemType* type) {
  return Generic::CheckedArray<Component>(s_GetComponents(this, type).Get());
}

void Component::GetComponents(zemra::SystemType* type, zemra::List<Component>* results) {
  GetComponentsForListInternal(type, TypeOf<Component>(), false, true, results);
}

zemra::Ref<zemra::ArrayBase> Component::GetComponentsWithCorrectReturnType(zemra::SystemType* type) {
  return s_GetComponentsTyped(this, type);
}

void Component::GetComponentsForListInternal(zemra::SystemType* searchType, zemra::SystemType* elementType,
                                             bool recursive, bool includeInactive, zemra::Object* results) {
  s_GetComponentsForList(this, searchType, elementType, recursive, includeInactive, results);
}

zemra::Ref<zemra::String> Component::get_tag() {
  return s_GetTag(this);
}

void Component::SendMessage(zemra::String* methodName, zemra::Object* value, SendMessageOptions options) {
  s_SendMessage(this, methodName, value, options);
}

void Component::SendMessage(zemra::String* methodName, SendMessageOptions options) {
  SendMessage(methodName, nullptr, options);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::Component, "OrvexEngine", "Component") {}
