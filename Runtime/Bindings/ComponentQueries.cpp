#include "Runtime/Bindings/ComponentQueries.h"

#include <vector>

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace ComponentQueries {

namespace {

using ComponentList = std::vector<Orvex::Component*>;

// Engine API classes are matched by class ID, every other managed class by the script classes.
struct SearchTarget {
  int classID = -1;
  ScriptingClassPtr scriptClass = nullptr;
};

SearchTarget ClassifySearchType(ScriptingClassPtr klass) {
  const ScriptingManager* manager = GetScriptingManager();
  const int classID = manager != nullptr ? manager->ClassIDForClass(klass) : -1;
  if (classID != -1) return {classID, nullptr};
  return {-1, klass};
}

bool Matches(const Orvex::GameObject& gameObject, int index, const SearchTarget& target) {
  const int classID = gameObject.GetComponentClassIDAtIndex(index);
  if (target.scriptClass == nullptr) {
    if (classID == target.classID) return true;
    // Cameras and animations match only their own class.
    if (target.classID == ClassID::Camera || target.classID == ClassID::Animation) return false;
    return ::Object::IsDerivedFrom(classID, target.classID);
  }
  if (classID != ClassID::ScriptBehaviour) return false;
  Orvex::Component* behaviour = gameObject.GetComponentAtIndex(index);
  const ScriptingClassPtr scriptClass =
      behaviour != nullptr ? Scripting::GetScriptBehaviourClass(*behaviour) : nullptr;
  return scriptClass != nullptr && Scripting::IsSubclassOf(scriptClass, target.scriptClass);
}

void CollectOn(const Orvex::GameObject& gameObject, const SearchTarget& target, bool includeInactive,
               ComponentList& results) {
  if (!includeInactive && !gameObject.IsActive()) return;
  for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    if (Matches(gameObject, i, target)) results.push_back(gameObject.GetComponentAtIndex(i));
}

void CollectInSubtree(Orvex::GameObject& gameObject, const SearchTarget& target, bool includeInactive,
                      ComponentList& results) {
  CollectOn(gameObject, target, includeInactive, results);
  const Transform* transform = gameObject.GetTransform();
  if (transform == nullptr) return;
  for (int i = 0; i < transform->GetChildrenCount(); ++i) {
    const Transform* child = transform->GetChild(i);
    if (child != nullptr && child->GetGameObject() != nullptr)
      CollectInSubtree(*child->GetGameObject(), target, includeInactive, results);
  }
}

// The element class of the result: the searched class, or Component.
ScriptingClassPtr Collect(Orvex::GameObject& gameObject, zemra::Object* type, bool useSearchType,
                          bool recursive, bool includeInactive, bool reverse, ComponentList& results) {
  const ScriptingClassPtr klass = Scripting::GetClassFromTypeObject(type);
  if (klass == nullptr)
    return useSearchType ? nullptr : Scripting::GetManagedClassForClassID(ClassID::Component);
  const SearchTarget target = ClassifySearchType(klass);
  if (!recursive) {
    CollectOn(gameObject, target, includeInactive, results);
  } else if (!reverse) {
    CollectInSubtree(gameObject, target, includeInactive, results);
  } else {
    for (Transform* at = gameObject.GetTransform(); at != nullptr; at = at->GetParent())
      if (at->GetGameObject() != nullptr) CollectOn(*at->GetGameObject(), target, includeInactive, results);
  }
  return useSearchType ? klass : Scripting::GetManagedClassForClassID(ClassID::Component);
}

zemra::Ref<zemra::ArrayBase> NewArrayOf(ScriptingClassPtr elementClass, size_t length) {
  const ScriptingClassPtr arrayClass = elementClass != nullptr
                                           ? elementClass->GetArrayClass(1)
                                           : zemra::ClassOf<zemra::Object>()->GetArrayClass(1);
  return zemra::ScriptRuntime::NewArray(arrayClass, static_cast<int32_t>(length));
}

}  // namespace

zemra::Object* GetComponentByType(Orvex::GameObject& gameObject, zemra::Object* type) {
  if (type == nullptr) Scripting::RaiseArgumentException("Type cannot be null.");
  const ScriptingClassPtr klass = Scripting::GetClassFromTypeObject(type);
  if (klass == nullptr) return nullptr;
  const SearchTarget target = ClassifySearchType(klass);
  for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    if (Matches(gameObject, i, target))
      return Scripting::ScriptingWrapperFor(gameObject.GetComponentAtIndex(i));
  return nullptr;
}

zemra::Ref<zemra::ArrayBase> GetComponentsByType(Orvex::GameObject& gameObject, zemra::Object* type,
                                                 bool useSearchTypeAsArrayReturnType, bool recursive,
                                                 bool includeInactive, bool reverse) {
  ComponentList results;
  const ScriptingClassPtr elementClass =
      Collect(gameObject, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse, results);
  zemra::Ref<zemra::ArrayBase> array = NewArrayOf(elementClass, results.size());
  for (size_t i = 0; i < results.size(); ++i)
    array->SetValue(static_cast<int32_t>(i), Scripting::ScriptingWrapperFor(results[i]));
  return array;
}

void GetComponentsByTypeForList(Orvex::GameObject& gameObject, zemra::Object* searchType,
                                zemra::Object* elementType, bool recursive, bool includeInactive,
                                bool reverse, zemra::Object* list) {
  if (list == nullptr) Scripting::RaiseArgumentException("The results list cannot be null");
  ComponentList results;
  Collect(gameObject, searchType, true, recursive, includeInactive, reverse, results);

  // The list's own storage is written directly, as the list keeps it: items, size, version.
  const zemra::ClassInfo* listClass = list->GetClass();
  const zemra::FieldInfo* itemsField = listClass->FindField("_items");
  const zemra::FieldInfo* sizeField = listClass->FindField("_size");
  const zemra::FieldInfo* versionField = listClass->FindField("_version");
  int32_t* size = sizeField != nullptr ? sizeField->GetValuePointer<int32_t>(list) : nullptr;
  int32_t* version = versionField != nullptr ? versionField->GetValuePointer<int32_t>(list) : nullptr;
  if (itemsField == nullptr || size == nullptr || version == nullptr)
    Scripting::RaiseArgumentException("The results list cannot be null");

  auto* items = static_cast<zemra::ArrayBase*>(itemsField->GetObject(list));
  if (items == nullptr || items->GetLength() < static_cast<int32_t>(results.size())) {
    const zemra::Ref<zemra::ArrayBase> grown =
        NewArrayOf(Scripting::GetClassFromTypeObject(elementType), results.size());
    itemsField->SetObject(list, grown.Get());
    items = grown.Get();
  }
  for (int32_t i = 0; i < items->GetLength(); ++i) {
    const bool found = i < static_cast<int32_t>(results.size());
    items->SetValue(i, found ? Scripting::ScriptingWrapperFor(results[static_cast<size_t>(i)]) : nullptr);
  }
  *size = static_cast<int32_t>(results.size());
  ++*version;
}

zemra::Object* GetComponentByName(Orvex::GameObject& gameObject, const char* name) {
  const int classID = ::Object::StringToClassID(name);
  if (classID != -1 && ::Object::IsDerivedFrom(classID, ClassID::Component))
    return Scripting::ScriptingWrapperFor(gameObject.QueryComponentImplementation(classID));

  ScriptingClassPtr scriptClass = nullptr;
  if (::Object* script = Scripting::FindScriptByClassName(name)) {
    scriptClass = Scripting::GetScriptAssetClass(*script);
  } else if (name[0] != '\0') {
    // The last behaviour whose script's full name is the name decides.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
      Orvex::Component* behaviour = gameObject.GetComponentAtIndex(i);
      if (behaviour == nullptr || !::Object::IsDerivedFrom(behaviour->GetClassID(), ClassID::ScriptBehaviour))
        continue;
      if (Scripting::GetScriptFullClassName(*behaviour) == name)
        scriptClass = Scripting::GetScriptBehaviourClass(*behaviour);
    }
  }
  if (scriptClass == nullptr) return nullptr;
  for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
    Orvex::Component* behaviour = gameObject.GetComponentAtIndex(i);
    if (behaviour == nullptr || !::Object::IsDerivedFrom(behaviour->GetClassID(), ClassID::ScriptBehaviour))
      continue;
    zemra::Object* instance = behaviour->GetCachedScriptingObject();
    if (instance != nullptr && Scripting::IsSubclassOf(instance->GetClass(), scriptClass)) return instance;
  }
  return nullptr;
}

}  // namespace ComponentQueries
