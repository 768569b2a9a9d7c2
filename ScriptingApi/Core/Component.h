#pragma once

#include "Runtime/Scripting/Runtime/List.h"
#include "ScriptingApi/Core/Object.h"

namespace OrvexEngine {

class GameObject;
class Transform;

// Everything attached to a game object. Its lookups search its own game object (and, for the children and
// parent searches, the hierarchy around it).
class Component : public Object {
  ZEMRA_CLASS(Component, Object)

 public:
  using ComponentArray = zemra::Array<Component, 1>;

  // OrvexException "The component is not attached to any game object!" when detached.
  zemra::Ref<Transform> get_transform();
  // Null when detached.
  zemra::Ref<GameObject> get_gameObject();
  // The first sibling component of each kind, or null.
  zemra::Ref<Component> get_rigidbody();
  zemra::Ref<Component> get_rigidbody2D();
  zemra::Ref<Component> get_camera();
  zemra::Ref<Component> get_light();
  zemra::Ref<Component> get_animation();
  zemra::Ref<Component> get_renderer();
  zemra::Ref<Component> get_audio();
  zemra::Ref<Component> get_guiText();
  zemra::Ref<Component> get_guiTexture();
  zemra::Ref<Component> get_collider();
  zemra::Ref<Component> get_collider2D();
  zemra::Ref<Component> get_particleSystem();

  zemra::Ref<Component> GetComponent(zemra::SystemType* type);
  zemra::Ref<Component> GetComponent(zemra::String* type);
  zemra::Ref<Component> GetComponentInChildren(zemra::SystemType* type);
  zemra::Ref<ComponentArray> GetComponentsInChildren(zemra::SystemType* type, bool includeInactive = false);
  zemra::Ref<Component> GetComponentInParent(zemra::SystemType* type);
  zemra::Ref<ComponentArray> GetComponents(zemra::SystemType* type);
  // This game object only, inactive components included. System.ArgumentException for a null list.
  void GetComponents(zemra::SystemType* type, zemra::List<Component>* results);
  // OrvexException "GameObject has undefined tag!" for a tag that is not defined.
  zemra::Ref<zemra::String> get_tag();
  void SendMessage(zemra::String* methodName, zemra::Object* value = nullptr,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  void SendMessage(zemra::String* methodName, SendMessageOptions options);

  // Typed lookups.
  template <class T>
  zemra::Ref<T> GetComponent() {
    return Generic::TypeTest<T>(GetComponent(TypeOf<T>()).Get());
  }
  template <class T>
  zemra::Ref<T> GetComponentInChildren() {
    return Generic::Checked<T>(GetComponentInChildren(TypeOf<T>()).Get());
  }
  template <class T>
  zemra::Ref<T> GetComponentInParent() {
    return Generic::Checked<T>(GetComponentInParent(TypeOf<T>()).Get());
  }
  template <class T>
  zemra::Ref<zemra::Array<T, 1>> GetComponents() {
    return Generic::CheckedArray<T>(GetComponentsWithCorrectReturnType(TypeOf<T>()).Get());
  }
  template <class T>
  void GetComponents(zemra::List<T>* results) {
    GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), false, true, results);
  }
  template <class T>
  zemra::Ref<zemra::Array<T, 1>> GetComponentsInChildren(bool includeInactive = false);
  template <class T>
  void GetComponentsInChildren(bool includeInactive, zemra::List<T>* results);
  template <class T>
  void GetComponentsInChildren(zemra::List<T>* results) {
    GetComponentsInChildren<T>(false, results);
  }

  // The internal calls behind the lookups.
  zemra::Ref<zemra::ArrayBase> GetComponentsWithCorrectReturnType(zemra::SystemType* type);
  void GetComponentsForListInternal(zemra::SystemType* searchType, zemra::SystemType* elementType,
                                    bool recursive, bool includeInactive, zemra::Object* results);
};

}  // namespace OrvexEngine
