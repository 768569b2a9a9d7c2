#include "Runtime/Objects/ClassRegistration.h"

#include <type_traits>

#include "Runtime/Objects/Internal/PlaceholderClass.h"
#include "Runtime/Objects/ModuleRegistry.h"
#include "Runtime/Objects/Object.h"

// Real engine classes are included here as they are written, so that their ORVEX_CLASS_TYPE lines replace
// the placeholders.
#include "Runtime/Objects/AssetBundle.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/Collider.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LightmapSettings.h"
#include "Runtime/Objects/Mesh.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/RectTransform.h"
#include "Runtime/Objects/Renderer.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Texture2D.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Objects/Transform.h"

namespace {

// Whether a class defines a hook itself; one it merely inherits belongs to its base and must not run twice.
#define ORVEX_DECLARES_HOOK(Hook)                       \
  template <class T>                                    \
  constexpr bool Declares##Hook() {                     \
    if constexpr (!requires { T::Hook(); })             \
      return false;                                     \
    else if constexpr (!requires { T::Super::Hook(); }) \
      return true;                                      \
    else                                                \
      return &T::Hook != &T::Super::Hook;               \
  }
ORVEX_DECLARES_HOOK(InitializeClass)
ORVEX_DECLARES_HOOK(PostInitializeClass)
ORVEX_DECLARES_HOOK(CleanupClass)
#undef ORVEX_DECLARES_HOOK

// A written class supplies exactly the hooks its row lists, so it is initialised at the right moments;
// a placeholder supplies none.
template <class T, int ID>
void RegisterClassFromRow() {
  static_assert(T::kClassID == ID, "the class lacks its own ORVEX_CLASS line");
  constexpr int hooks = ClassList::GetHooks(ID);
  constexpr bool placeholder = std::is_same_v<T, PlaceholderClass<ID>>;
  static_assert(placeholder || DeclaresInitializeClass<T>() == ((hooks & ClassList::kHookInit) != 0),
                "InitializeClass and the class's row disagree");
  static_assert(placeholder || DeclaresPostInitializeClass<T>() == ((hooks & ClassList::kHookPostInit) != 0),
                "PostInitializeClass and the class's row disagree");
  static_assert(placeholder || DeclaresCleanupClass<T>() == ((hooks & ClassList::kHookCleanup) != 0),
                "CleanupClass and the class's row disagree");
  ClassCallback initialize = nullptr;
  ClassCallback postInitialize = nullptr;
  ClassCallback cleanup = nullptr;
  if constexpr (DeclaresInitializeClass<T>()) initialize = &T::InitializeClass;
  if constexpr (DeclaresPostInitializeClass<T>()) postInitialize = &T::PostInitializeClass;
  if constexpr (DeclaresCleanupClass<T>()) cleanup = &T::CleanupClass;
  Object::RegisterClass(ID, &T::InitializeClassInfo, initialize, postInitialize, cleanup);
}

}  // namespace

#define ORVEX_DEFINE_CLASS_REGISTRATION(name, id, base, abstract, hooks) \
  void RegisterClass_##name() {                                          \
    RegisterClassFromRow<ClassTypeFor<id>::type, id>();                  \
  }
ORVEX_ALL_CLASSES(ORVEX_DEFINE_CLASS_REGISTRATION)
#undef ORVEX_DEFINE_CLASS_REGISTRATION

#define ORVEX_CALL_CLASS_REGISTRATION(name, id, base, abstract, hooks) RegisterClass_##name();

void RegisterAllClasses() {
  ORVEX_CORE_CLASSES(ORVEX_CALL_CLASS_REGISTRATION)
  RegisterModuleClasses();
}

void RegisterNavigationClasses() {
  ORVEX_NAVIGATION_CLASSES(ORVEX_CALL_CLASS_REGISTRATION)
}
void RegisterAnimationClasses() {
  ORVEX_ANIMATION_CLASSES(ORVEX_CALL_CLASS_REGISTRATION)
}
void RegisterPhysicsClasses() {
  ORVEX_PHYSICS_CLASSES(ORVEX_CALL_CLASS_REGISTRATION)
}
void RegisterTerrainClasses() {
  ORVEX_TERRAIN_CLASSES(ORVEX_CALL_CLASS_REGISTRATION)
}
void RegisterPhysics2DClasses() {
  ORVEX_PHYSICS2D_CLASSES(ORVEX_CALL_CLASS_REGISTRATION)
}
void RegisterAudioClasses() {
  ORVEX_AUDIO_CLASSES(ORVEX_CALL_CLASS_REGISTRATION)
}
void RegisterUIClasses() {
  ORVEX_UI_CLASSES(ORVEX_CALL_CLASS_REGISTRATION)
}

#undef ORVEX_CALL_CLASS_REGISTRATION
