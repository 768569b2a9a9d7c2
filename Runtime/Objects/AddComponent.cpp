#include "Runtime/Objects/AddComponent.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace {

constexpr char kEngineNamespacePrefix[] = "OrvexEngine.";
constexpr int kHideFlagGeneratedPrefab = 8;

bool Refuse(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

const char* ClassName(int classID) {
  return Object::ClassIDToString(classID);
}

bool IsScriptBehaviourClass(int classID) {
  return Object::IsDerivedFrom(classID, ClassID::ScriptBehaviour);
}

bool EqualsIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    const char lowerA = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    const char lowerB = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (lowerA != lowerB) return false;
  }
  return *a == *b;
}

bool IsClassOrSubclass(ScriptingClassPtr klass, ScriptingClassPtr base) {
  return klass != nullptr && (klass == base || Scripting::IsSubclassOf(klass, base));
}

bool PendingDerivesFrom(const ComponentAddList& pending, int classID) {
  for (const ComponentAddEntry& entry : pending) {
    if (Object::IsDerivedFrom(entry.classID, classID)) return true;
  }
  return false;
}

// A pending native entry counts with the managed class bound to its class ID.
bool PendingIsOfScriptClass(const ComponentAddList& pending, ScriptingClassPtr klass) {
  for (const ComponentAddEntry& entry : pending) {
    ScriptingClassPtr pendingClass = entry.scriptClass != nullptr
                                         ? entry.scriptClass
                                         : Scripting::GetManagedClassForClassID(entry.classID);
    if (IsClassOrSubclass(pendingClass, klass)) return true;
  }
  return false;
}

bool GameObjectHasScriptClass(Orvex::GameObject& gameObject, ScriptingClassPtr klass) {
  for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
    if (IsComponentOfScriptClass(gameObject.GetComponentAtIndex(i), klass)) return true;
  }
  return false;
}

bool IsGeneratedPrefab(const Orvex::GameObject& gameObject) {
  return gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagGeneratedPrefab) != 0;
}

// Steps of the check that hold for every class, native or script.
bool CheckNativeRules(Orvex::GameObject& gameObject, int classID, const ComponentAddList& pending,
                      std::string* error) {
  const char* name = ClassName(classID);
  const char* objectName = gameObject.GetName();
  if (!Object::IsDerivedFrom(classID, ClassID::Component))
    return Refuse(error,
                  FormatString("Can't add component because '%s' is not derived from Component.", name));
  if (Orvex::Component* existing = gameObject.FindConflictingComponent(classID)) {
    return Refuse(error,
                  FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' "
                               "derived component!",
                               name, objectName, existing->GetClassName()));
  }
  for (const ComponentAddEntry& entry : pending) {
    for (int conflicting : ComponentRequirements::GetConflictingClasses(classID)) {
      if (!Object::IsDerivedFrom(entry.classID, conflicting)) continue;
      return Refuse(error,
                    FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived "
                                 "component!",
                                 name, objectName, ClassName(conflicting)));
    }
  }
  if (gameObject.CountDerivedComponents(classID) > 0 && !ComponentRequirements::AllowsMultiple(classID)) {
    return Refuse(error,
                  FormatString("Can't add component '%s' to %s because such a component is already added to "
                               "the game object!",
                               name, objectName));
  }
  if (IsGeneratedPrefab(gameObject)) {
    return Refuse(error,
                  FormatString("Can't add component '%s' to %s because the game object is a generated prefab "
                               "and can only be modified through an AssetPostprocessor.",
                               name, objectName));
  }
  const ClassInfo* info = Object::GetClassInfo(classID);
  if (info != nullptr && info->isAbstract) {
    return Refuse(error,
                  FormatString("Cannot add component of type '%s' because it is abstract. Add component of "
                               "type that is derived from '%s' instead.",
                               name, name));
  }
  return true;
}

// Adds what the class requires and the game object lacks, in ascending class-ID order.
bool AddRequiredNativeClasses(Orvex::GameObject& gameObject, int classID, ComponentAddList& toAdd,
                              ComponentAddList& pending, std::string* error) {
  const ComponentRequirements::ClassSet required = ComponentRequirements::GetRequiredClasses(classID);
  for (int requiredClass : required) {
    if (gameObject.CountDerivedComponents(requiredClass) > 0 || PendingDerivesFrom(pending, requiredClass))
      continue;
    if (!RequireConcreteClass(gameObject, requiredClass, error) ||
        !CanAddComponent(gameObject, requiredClass, nullptr, toAdd, pending, error))
      return false;
  }
  return true;
}

// A script asset whose compiled class cannot be attached; false with the reason.
bool CheckScriptAsset(Object* script, std::string* error) {
  if (script == nullptr) return true;
  const int check = Scripting::GetScriptCheck(*script);
  if (check == 0) return true;
  const char* name = script->GetName();
  if (check == -3) {
    return Refuse(error,
                  FormatString("Can't add script behaviour %s. The scripts file name does not match the name "
                               "of the class defined in the script!",
                               name));
  }
  if (error == nullptr) return false;
  if (Scripting::IsEditorScript(*script)) {
    return Refuse(error,
                  FormatString("Can't add script behaviour %s because it is an editor script. To attach a "
                               "script it needs to be outside the 'Editor' folder.",
                               name));
  }
  switch (check) {
    case -5:
      return Refuse(error,
                    FormatString("Can't add script behaviour %s. The script can't be an interface!", name));
    case -4:
      return Refuse(error,
                    FormatString("Can't add script behaviour %s. The script class can't be abstract!", name));
    case -1:
      return Refuse(
          error, FormatString("Script %s has not finished compilation yet. Please wait until compilation of "
                              "the script has finished and try again.",
                              name));
    case -6:
      return Refuse(
          error,
          FormatString("Can't add script behaviour %s. Generic ScriptBehaviours are not supported!", name));
    default:
      return Refuse(
          error,
          FormatString("Can't add script behaviour %s. The script needs to derive from ScriptBehaviour!",
                       name));
  }
}

// The component types the script declares as required, each added first unless already there or
// pending: an engine class by its native class, a script class by its script asset.
bool AddRequiredScriptTypes(Orvex::GameObject& gameObject, ScriptingClassPtr scriptClass,
                            ComponentAddList& toAdd, ComponentAddList& pending, std::string* error) {
  for (ScriptingClassPtr required : Scripting::GetRequiredComponentTypes(scriptClass)) {
    if (required == nullptr) continue;
    if (PendingIsOfScriptClass(pending, required) || GameObjectHasScriptClass(gameObject, required)) continue;

    int classID = ClassID::ScriptBehaviour;
    ScriptingClassPtr addedScriptClass = required;
    const int nativeClassID = Object::StringToClassID(Scripting::GetClassName(required));
    if (EqualsIgnoringAsciiCase(Scripting::GetClassNamespace(required), "OrvexEngine") &&
        nativeClassID != -1 && Object::IsDerivedFrom(nativeClassID, ClassID::Component)) {
      classID = nativeClassID;
      addedScriptClass = nullptr;
    } else if (Scripting::FindScriptForClass(required) == nullptr) {
      continue;
    }
    if (!RequireConcreteClass(gameObject, classID, error) ||
        !CanAddComponent(gameObject, classID, addedScriptClass, toAdd, pending, error))
      return false;
  }
  return true;
}

}  // namespace

bool CanAddComponent(Orvex::GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                     ComponentAddList& toAdd, ComponentAddList& pending, std::string* error) {
  if (!CheckNativeRules(gameObject, classID, pending, error)) return false;
  pending.push_back({classID, scriptClass});
  if (!AddRequiredNativeClasses(gameObject, classID, toAdd, pending, error)) return false;
  if (classID != ClassID::ScriptBehaviour) {
    toAdd.push_back({classID, scriptClass});
    return true;
  }

  Object* script = Scripting::FindScriptForClass(scriptClass);
  if (!CheckScriptAsset(script, error)) return false;

  ScriptingClassPtr disallowing = nullptr;
  ScriptingClassPtr existing = nullptr;
  if (!CheckDisallowMultiple(gameObject, scriptClass, disallowing, existing)) {
    ScriptingClassPtr namedClass = script != nullptr ? Scripting::GetScriptAssetClass(*script) : scriptClass;
    const char* name = Scripting::GetClassName(namedClass);
    if (disallowing == existing) {
      return Refuse(error,
                    FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                 name, gameObject.GetName(), Scripting::GetClassName(existing)));
    }
    return Refuse(error,
                  FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!\nA "
                               "GameObject can only contain one '%s' component",
                               name, gameObject.GetName(), Scripting::GetClassName(existing),
                               Scripting::GetClassName(disallowing)));
  }
  if (!AddRequiredScriptTypes(gameObject, scriptClass, toAdd, pending, error)) return false;
  toAdd.push_back({ClassID::ScriptBehaviour, scriptClass});
  return true;
}

Orvex::Component* AddComponent(Orvex::GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
                               std::string* error) {
  ComponentAddList toAdd(kMemTempAlloc);
  ComponentAddList pending(kMemTempAlloc);
  if (!CanAddComponent(gameObject, classID, scriptClass, toAdd, pending, error)) return nullptr;

  const DestructionWatch watch(gameObject);
  Orvex::Component* added = nullptr;
  for (const ComponentAddEntry& entry : toAdd) {
    Object* script =
        entry.scriptClass != nullptr ? Scripting::FindScriptForClass(entry.scriptClass) : nullptr;
    std::string entryError;
    added = AddComponentUnchecked(gameObject, entry.classID, entry.scriptClass, script, &entryError);
    if (!entryError.empty() && error != nullptr) *error += entryError;
    // Script code run by the production may destroy the game object itself.
    if (watch.Destroyed()) return nullptr;
  }
  return added;
}

Orvex::Component* AddComponentUnchecked(Orvex::GameObject& gameObject, int classID,
                                        ScriptingClassPtr scriptClass, Object* scriptAsset,
                                        std::string* error) {
  if (classID == ClassID::Transform && gameObject.QueryComponentExactClassID(ClassID::Transform) != nullptr) {
    Refuse(error, FormatString("Can't add a %s component because one is already added.",
                               ClassName(ClassID::Transform)));
    return nullptr;
  }
  Object* produced = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
  if (produced != nullptr && !Object::IsDerivedFrom(produced->GetClassID(), ClassID::Component)) {
    Object::DestroySingleObject(produced);
    produced = nullptr;
  }
  if (produced == nullptr) {
    Refuse(error, FormatString("Can't add component because the component '%s' can't be produced.",
                               ClassName(classID)));
    return nullptr;
  }
  // Attaching, the script's assignment and the transform repair run code that may destroy the component
  // or the game object.
  auto* component = static_cast<Orvex::Component*>(produced);
  const DestructionWatch watch(*component);
  const DestructionWatch gameObjectWatch(gameObject);
  component->Reset();
  gameObject.AddComponentInternal(component);
  if (watch.Destroyed() || gameObjectWatch.Destroyed()) return nullptr;

  if (IsScriptBehaviourClass(classID)) {
    if (scriptAsset != nullptr)
      Scripting::SetScript(*component, scriptAsset);
    else
      Scripting::SetScriptClass(*component, scriptClass);
    if (watch.Destroyed() || gameObjectWatch.Destroyed()) return nullptr;
  }
  component->Reset();
  component->SetDefaults();
  if (classID == ClassID::Transform || classID == ClassID::RectTransform) {
    gameObject.EnsureUniqueTransformFirst(classID == ClassID::Transform, true);
    if (watch.Destroyed()) return nullptr;
  }
  component->AwakeFromLoad(kAwakeCreatedOrCloned);
  return component;
}

bool RequireConcreteClass(Orvex::GameObject& gameObject, int classID, std::string* error) {
  const ClassInfo* info = Object::GetClassInfo(classID);
  if (info == nullptr || !info->isAbstract) return true;
  std::vector<int> concrete;
  Object::FindAllDerivedClasses(classID, concrete, true);
  std::string names;
  for (int concreteClass : concrete) {
    if (!names.empty()) names += " or ";
    names += FormatString("'%s'", ClassName(concreteClass));
  }
  return Refuse(error,
                FormatString("Adding component failed. Add required component of type %s to the game object "
                             "'%s' first.",
                             names.c_str(), gameObject.GetName()));
}

// The two answers in the order callers report them.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
bool CheckDisallowMultiple(Orvex::GameObject& gameObject, ScriptingClassPtr scriptClass,
                           ScriptingClassPtr& disallowing, ScriptingClassPtr& existing) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  disallowing = GetDisallowingScriptClass(scriptClass);
  if (disallowing == nullptr) return true;
  for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
    if (!IsScriptBehaviourClass(gameObject.GetComponentClassIDAtIndex(i))) continue;
    Orvex::Component* component = gameObject.GetComponentAtIndex(i);
    ScriptingClassPtr klass = component != nullptr ? Scripting::GetScriptBehaviourClass(*component) : nullptr;
    if (IsClassOrSubclass(klass, disallowing)) {
      existing = klass;
      return false;
    }
  }
  return true;
}

ScriptingClassPtr GetDisallowingScriptClass(ScriptingClassPtr scriptClass) {
  return Scripting::GetParentTypeDisallowingMultipleInclusion(scriptClass);
}

bool IsComponentOfScriptClass(Orvex::Component* component, ScriptingClassPtr klass) {
  if (component == nullptr || klass == nullptr) return false;
  ScriptingClassPtr componentClass = IsScriptBehaviourClass(component->GetClassID())
                                         ? Scripting::GetScriptBehaviourClass(*component)
                                         : Scripting::GetManagedClassForClassID(component->GetClassID());
  return IsClassOrSubclass(componentClass, klass);
}

Orvex::Component* CastToScriptBehaviour(Object* object) {
  return object != nullptr && IsScriptBehaviourClass(object->GetClassID())
             ? static_cast<Orvex::Component*>(object)
             : nullptr;
}

Orvex::Component* AddComponentByName(Orvex::GameObject& gameObject, const char* name, std::string* error) {
  if (name == nullptr) name = "";
  if (strncmp(name, kEngineNamespacePrefix, sizeof(kEngineNamespacePrefix) - 1) == 0)
    name += sizeof(kEngineNamespacePrefix) - 1;
  const int classID = Object::StringToClassID(name);
  if (classID != -1 && Object::IsDerivedFrom(classID, ClassID::Component))
    return AddComponent(gameObject, classID, nullptr, error);
  if (Object* script = Scripting::FindScriptByClassName(name))
    return AddComponent(gameObject, ClassID::ScriptBehaviour, Scripting::GetScriptAssetClass(*script), error);
  if (classID == -1)
    Refuse(error, FormatString("Can't add component because class '%s' doesn't exist!", name));
  else
    Refuse(error, FormatString("Can't add component because '%s' is not derived from Component.", name));
  return nullptr;
}

// A handler of the components added may destroy the game object: the names left are then dropped.
void AddComponentsByName(Orvex::GameObject& gameObject, std::initializer_list<const char*> names) {
  const DestructionWatch watch(gameObject);
  for (const char* name : names) {
    if (name == nullptr) return;
    std::string error;
    if (AddComponentByName(gameObject, name, &error) == nullptr) ErrorString(error);
    if (watch.Destroyed()) return;
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the argument order of every engine caller
Orvex::GameObject& CreateGameObjectWithHideFlags(const std::string& name, int activate, int hideFlags,
                                                 std::initializer_list<const char*> components) {
  Object* produced = Object::Produce(ClassID::GameObject, 0, kMemBaseObject, kCreateObjectDefault);
  ORVEX_ASSERT(produced != nullptr);
  auto& gameObject = static_cast<Orvex::GameObject&>(*produced);
  gameObject.SetHideFlags(hideFlags);
  gameObject.Reset();
  gameObject.SetName(name.c_str());
  gameObject.AwakeFromLoad(kAwakeCreatedOrCloned);
  if (activate == 1) gameObject.Activate();
  AddComponentsByName(gameObject, components);
  return gameObject;
}

Orvex::GameObject& CreateGameObject(const std::string& name, std::initializer_list<const char*> components) {
  return CreateGameObjectWithHideFlags(name, 1, 0, components);
}
