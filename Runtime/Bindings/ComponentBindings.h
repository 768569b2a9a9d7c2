#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {
class Component;
class GameObject;
class Transform;
enum class SendMessageOptions : int32_t;
}  // namespace OrvexEngine
namespace zemra {
class ArrayBase;
class Object;
class String;
class SystemType;
}  // namespace zemra

// The native side of OrvexEngine.Component: its game object and transform, sibling components and messages.
namespace ComponentBindings {
using OrvexEngine::Component;
using ComponentResult = zemra::Ref<Component>;
zemra::Ref<OrvexEngine::Transform> InternalGetTransform(Component* self);
zemra::Ref<OrvexEngine::GameObject> InternalGetGameObject(Component* self);
ComponentResult get_rigidbody(Component* self);
ComponentResult get_rigidbody2D(Component* self);
ComponentResult get_camera(Component* self);
ComponentResult get_light(Component* self);
ComponentResult get_animation(Component* self);
ComponentResult get_renderer(Component* self);
ComponentResult get_audio(Component* self);
ComponentResult get_guiText(Component* self);
ComponentResult get_guiTexture(Component* self);
ComponentResult get_collider(Component* self);
ComponentResult get_collider2D(Component* self);
ComponentResult get_particleSystem(Component* self);
ComponentResult GetComponent(Component* self, zemra::SystemType* type);
zemra::Ref<zemra::ArrayBase> GetComponents(Component* self, zemra::SystemType* type);
zemra::Ref<zemra::ArrayBase> GetComponentsWithCorrectReturnType(Component* self, zemra::SystemType* type);
void GetComponentsForListInternal(Component* self, zemra::SystemType* searchType,
                                  zemra::SystemType* elementType, bool recursive, bool includeInactive,
                                  zemra::Object* results);
zemra::Ref<zemra::String> get_tag(Component* self);
void SendMessage(Component* self, zemra::String* methodName, zemra::Object* value,
                 OrvexEngine::SendMessageOptions options);
}  // namespace ComponentBindings
