#include "Runtime/Objects/ClassRegistration.h"

#include "Runtime/Objects/AssetBundle.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/Collider.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LightmapSettings.h"
#include "Runtime/Objects/ModuleRegistry.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RectTransform.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Objects/Transform.h"

namespace {

// The classes the object model writes itself.
void RegisterObjectModelClasses() {
  RegisterWrittenClass<Object>();
  RegisterWrittenClass<Orvex::GameObject>();
  RegisterWrittenClass<Orvex::Component>();
  RegisterWrittenClass<LevelGameManager>();
  RegisterWrittenClass<Transform>();
  RegisterWrittenClass<TimeManager>();
  RegisterWrittenClass<GlobalGameManager>();
  RegisterWrittenClass<Behaviour>();
  RegisterWrittenClass<GameManager>();
  RegisterWrittenClass<EditorExtension>();
  RegisterWrittenClass<TagManager>();
  RegisterWrittenClass<DelayedCallManager>();
  RegisterWrittenClass<NamedObject>();
  RegisterWrittenClass<TextAsset>();
  RegisterWrittenClass<UI::RectTransform>();
  RegisterWrittenClass<AssetBundle>();
  RegisterWrittenClass<LightmapSettings>();
  RegisterWrittenClass<LightProbeGroup>();
  // Least forms of classes whose subsystems are not written yet.
  RegisterWrittenClass<Collider>();
  RegisterWrittenClass<BoxCollider>();
  RegisterWrittenClass<SphereCollider>();
  RegisterWrittenClass<CapsuleCollider>();
  RegisterWrittenClass<MeshCollider>();
}

#define ORVEX_REGISTER_PLACEHOLDER(name, id, base, abstract, hooks) \
  if (!Object::IsClassRegistered(id)) Object::RegisterPlaceholderClass(id);

void RegisterPlaceholderClasses() {
  ORVEX_ALL_CLASSES(ORVEX_REGISTER_PLACEHOLDER)
}

#undef ORVEX_REGISTER_PLACEHOLDER

}  // namespace

void RegisterAllClasses(std::span<const ClassLibraryRegistration> libraries) {
  RegisterObjectModelClasses();
  for (ClassLibraryRegistration registerLibrary : libraries)
    registerLibrary();
  RegisterModuleClasses();
  RegisterPlaceholderClasses();
}
