#include "Runtime/Bindings/ComponentBindings.h"

#include "Runtime/Bindings/ComponentQueries.h"
#include "Runtime/Bindings/Internal/BindingSupport.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptBehaviourCalls.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/Transform.h"

using BindingsInternal::GameObjectOf;
using BindingsInternal::Receiver;
using BindingsInternal::WrapperAs;

namespace {

Orvex::GameObject& ReceiverGameObject(OrvexEngine::Component* self) {
  return GameObjectOf(Receiver<Orvex::Component>(self));
}

// The first sibling derived from the class, or exactly of it.
zemra::Ref<OrvexEngine::Component> Derived(OrvexEngine::Component* self, int classID) {
  return WrapperAs<OrvexEngine::Component>(ReceiverGameObject(self).QueryComponentImplementation(classID));
}

zemra::Ref<OrvexEngine::Component> Exact(OrvexEngine::Component* self, int classID) {
  return WrapperAs<OrvexEngine::Component>(ReceiverGameObject(self).QueryComponentExactClassID(classID));
}

}  // namespace

namespace ComponentBindings {

zemra::Ref<OrvexEngine::Transform> InternalGetTransform(Component* self) {
  return WrapperAs<OrvexEngine::Transform>(ReceiverGameObject(self).GetTransform());
}

zemra::Ref<OrvexEngine::GameObject> InternalGetGameObject(Component* self) {
  return WrapperAs<OrvexEngine::GameObject>(Receiver<Orvex::Component>(self).GetGameObject());
}

ComponentResult get_rigidbody(Component* self) {
  return Derived(self, ClassID::Rigidbody);
}
ComponentResult get_rigidbody2D(Component* self) {
  return Exact(self, ClassID::Rigidbody2D);
}
ComponentResult get_camera(Component* self) {
  return Exact(self, ClassID::Camera);
}
ComponentResult get_light(Component* self) {
  return Exact(self, ClassID::Light);
}
ComponentResult get_animation(Component* self) {
  return Exact(self, ClassID::Animation);
}
ComponentResult get_renderer(Component* self) {
  return Derived(self, ClassID::Renderer);
}
ComponentResult get_audio(Component* self) {
  return Derived(self, ClassID::AudioSource);
}
ComponentResult get_guiText(Component* self) {
  return Derived(self, ClassID::GUIText);
}
ComponentResult get_guiTexture(Component* self) {
  return Derived(self, ClassID::GUITexture);
}
ComponentResult get_collider(Component* self) {
  return Derived(self, ClassID::Collider);
}
ComponentResult get_collider2D(Component* self) {
  return Derived(self, ClassID::Collider2D);
}
ComponentResult get_particleSystem(Component* self) {
  return Derived(self, ClassID::ParticleSystem);
}

ComponentResult GetComponent(Component* self, zemra::SystemType* type) {
  return ComponentResult(
      zemra::As<Component>(ComponentQueries::GetComponentByType(ReceiverGameObject(self), type)));
}

zemra::Ref<zemra::ArrayBase> GetComponents(Component* self, zemra::SystemType* type) {
  return ComponentQueries::GetComponentsByType(ReceiverGameObject(self), type, false, false, true, false);
}

zemra::Ref<zemra::ArrayBase> GetComponentsWithCorrectReturnType(Component* self, zemra::SystemType* type) {
  return ComponentQueries::GetComponentsByType(ReceiverGameObject(self), type, true, false, true, false);
}

void GetComponentsForListInternal(Component* self, zemra::SystemType* searchType,
                                  zemra::SystemType* elementType, bool recursive, bool includeInactive,
                                  zemra::Object* results) {
  ComponentQueries::GetComponentsByTypeForList(ReceiverGameObject(self), searchType, elementType, recursive,
                                               includeInactive, false, results);
}

zemra::Ref<zemra::String> get_tag(Component* self) {
  const std::string& tag = TagToString(ReceiverGameObject(self).GetTag());
  if (tag.empty()) Scripting::RaiseManagedException("GameObject has undefined tag!");
  return zemra::String::FromUtf8(tag);
}

void SendMessage(Component* self, zemra::String* methodName, zemra::Object* value,
                 OrvexEngine::SendMessageOptions /*options*/) {
  Scripting::SendScriptingMessage(ReceiverGameObject(self), zemra::String::ToUtf8(methodName), value);
}

}  // namespace ComponentBindings
