#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {
class Component;
class GameObject;
class Transform;
enum class PrimitiveType : int32_t;
enum class SendMessageOptions : int32_t;
}  // namespace OrvexEngine
namespace zemra {
class ArrayBase;
class Object;
class String;
class SystemType;
}  // namespace zemra

// The native side of OrvexEngine.GameObject: creation, component access, activity, layer, tag and searches.
namespace GameObjectBindings {
using OrvexEngine::GameObject;
using ComponentResult = zemra::Ref<OrvexEngine::Component>;
void Internal_CreateGameObject(GameObject* self, zemra::String* name);
zemra::Ref<GameObject> CreatePrimitive(OrvexEngine::PrimitiveType type);
ComponentResult GetComponent(GameObject* self, zemra::SystemType* type);
ComponentResult GetComponentByName(GameObject* self, zemra::String* type);
zemra::Ref<zemra::ArrayBase> GetComponentsInternal(GameObject* self, zemra::SystemType* type,
                                                   bool useSearchTypeAsArrayReturnType, bool recursive,
                                                   bool includeInactive, bool reverse);
void GetComponentsForListInternal(GameObject* self, zemra::SystemType* searchType,
                                  zemra::SystemType* elementType, bool recursive, bool includeInactive,
                                  bool reverse, zemra::Object* results);
zemra::Ref<OrvexEngine::Transform> get_transform(GameObject* self);
ComponentResult get_rigidbody(GameObject* self);
ComponentResult get_camera(GameObject* self);
ComponentResult get_light(GameObject* self);
ComponentResult get_renderer(GameObject* self);
ComponentResult get_audio(GameObject* self);
ComponentResult get_guiText(GameObject* self);
ComponentResult get_guiTexture(GameObject* self);
ComponentResult get_collider(GameObject* self);
ComponentResult AddComponent(GameObject* self, zemra::String* className);
ComponentResult Internal_AddComponentWithType(GameObject* self, zemra::SystemType* componentType);
int32_t get_layer(GameObject* self);
void set_layer(GameObject* self, int32_t value);
void SetActive(GameObject* self, bool value);
bool get_activeSelf(GameObject* self);
bool get_activeInHierarchy(GameObject* self);
bool get_isStatic(GameObject* self);
void set_isStatic(GameObject* self, bool value);
zemra::Ref<zemra::String> get_tag(GameObject* self);
zemra::Ref<GameObject> FindGameObjectWithTag(zemra::String* tag);
zemra::Ref<zemra::ArrayBase> FindGameObjectsWithTag(zemra::String* tag);
void SendMessage(GameObject* self, zemra::String* methodName, zemra::Object* value,
                 OrvexEngine::SendMessageOptions options);
zemra::Ref<GameObject> Find(zemra::String* name);
}  // namespace GameObjectBindings
