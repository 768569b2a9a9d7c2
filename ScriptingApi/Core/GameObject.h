#pragma once

#include "ScriptingApi/Core/Component.h"

namespace OrvexEngine {

// The container of components. Its state lives in the engine's game object; the constructors, the searches
// through children and parents and the defaulting overloads are composed here.
class GameObject : public Object {
  ZEMRA_CLASS(GameObject, Object)

 public:
  using ComponentArray = Component::ComponentArray;
  using TypeArray = zemra::Array<zemra::SystemType, 1>;

  // "New Game Object" with only its Transform.
  GameObject();
  explicit GameObject(zemra::String* name);
  // Adds each type in order; a null array raises System.NullReferenceException and makes nothing.
  GameObject(zemra::String* name, TypeArray* components);

  // Null for a value that is no shape.
  static zemra::Ref<GameObject> CreatePrimitive(PrimitiveType type);
  zemra::Ref<Component> GetComponent(zemra::SystemType* type);
  zemra::Ref<Component> GetComponent(zemra::String* type);
  // Depth first, parent before children; an inactive object's own components are skipped, its children
  // are still visited.
  zemra::Ref<Component> GetComponentInChildren(zemra::SystemType* type);
  // Upwards, skipping inactive objects.
  zemra::Ref<Component> GetComponentInParent(zemra::SystemType* type);
  zemra::Ref<ComponentArray> GetComponents(zemra::SystemType* type);
  zemra::Ref<ComponentArray> GetComponentsInChildren(zemra::SystemType* type, bool includeInactive = false);
  zemra::Ref<Component> AddComponent(zemra::SystemType* componentType);
  zemra::Ref<Component> AddComponent(zemra::String* className);

  zemra::Ref<Transform> get_transform();
  zemra::Ref<Component> get_rigidbody();
  zemra::Ref<Component> get_camera();
  zemra::Ref<Component> get_light();
  zemra::Ref<Component> get_renderer();
  zemra::Ref<Component> get_audio();
  zemra::Ref<Component> get_guiText();
  zemra::Ref<Component> get_guiTexture();
  zemra::Ref<Component> get_collider();
  GameObject* get_gameObject() { return this; }

  int32_t get_layer();
  void set_layer(int32_t value);
  bool get_activeSelf();
  bool get_activeInHierarchy();
  void SetActive(bool value);
  // Always false; setting it changes nothing.
  bool get_isStatic();
  void set_isStatic(bool value);
  zemra::Ref<zemra::String> get_tag();

  void SendMessage(zemra::String* methodName, zemra::Object* value = nullptr,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  void SendMessage(zemra::String* methodName, SendMessageOptions options);
  static zemra::Ref<GameObject> Find(zemra::String* name);
  static zemra::Ref<GameObject> FindGameObjectWithTag(zemra::String* tag);
  static zemra::Ref<GameObject> FindWithTag(zemra::String* tag) { return FindGameObjectWithTag(tag); }
  static zemra::Ref<zemra::Array<GameObject, 1>> FindGameObjectsWithTag(zemra::String* tag);

  // Typed lookups.
  template <class T>
  zemra::Ref<T> GetComponent() {
    return Generic::TypeTest<T>(GetComponent(TypeOf<T>()).Get());
  }
  template <class T>
  zemra::Ref<T> GetComponentInChildren() {
    return Generic::TypeTest<T>(GetComponentInChildren(TypeOf<T>()).Get());
  }
  template <class T>
  zemra::Ref<T> AddComponent() {
    return Generic::TypeTest<T>(AddComponent(TypeOf<T>()).Get());
  }
  template <class T>
  zemra::Ref<zemra::Array<T, 1>> GetComponents() {
    return Generic::CheckedArray<T>(GetComponentsInternal(TypeOf<T>(), true, false, true, false).Get());
  }
  template <class T>
  zemra::Ref<zemra::Array<T, 1>> GetComponentsInChildren(bool includeInactive = false) {
    return Generic::CheckedArray<T>(
        GetComponentsInternal(TypeOf<T>(), true, true, includeInactive, false).Get());
  }
  template <class T>
  void GetComponents(zemra::List<T>* results) {
    GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), false, true, false, results);
  }
  template <class T>
  void GetComponentsInChildren(bool includeInactive, zemra::List<T>* results) {
    GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), true, includeInactive, false, results);
  }
  template <class T>
  void GetComponentsInParent(bool includeInactive, zemra::List<T>* results) {
    GetComponentsForListInternal(TypeOf<T>(), TypeOf<T>(), true, includeInactive, true, results);
  }

  // The internal calls behind the lookups.
  // An array of the searched class when useSearchTypeAsArrayReturnType, else of Component.
  zemra::Ref<zemra::ArrayBase> GetComponentsInternal(zemra::SystemType* type,
                                                     bool useSearchTypeAsArrayReturnType, bool recursive,
                                                     bool includeInactive, bool reverse);
  void GetComponentsForListInternal(zemra::SystemType* searchType, zemra::SystemType* elementType,
                                    bool recursive, bool includeInactive, bool reverse,
                                    zemra::Object* results);

 private:
  static void Internal_CreateGameObject(GameObject* self, zemra::String* name);
};

template <class T>
zemra::Ref<zemra::Array<T, 1>> Component::GetComponentsInChildren(bool includeInactive) {
  return NotNull(get_gameObject()).GetComponentsInChildren<T>(includeInactive);
}

template <class T>
void Component::GetComponentsInChildren(bool includeInactive, zemra::List<T>* results) {
  NotNull(get_gameObject()).GetComponentsInChildren<T>(includeInactive, results);
}

}  // namespace OrvexEngine
