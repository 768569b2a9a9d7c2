#include "Runtime/Bindings/AssetBundleBindings.h"

#include "Runtime/AssetBundles/AssetBundleLoading.h"
#include "Runtime/Bindings/Internal/BindingSupport.h"
#include "Runtime/Objects/AssetBundle.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace AssetBundleBindings {

namespace {
zemra::Ref<OrvexEngine::Object> BundleAssetWrapper(::Object* object) {
  return BindingsInternal::WrapperAs<OrvexEngine::Object>(object);
}
}  // namespace

zemra::Ref<OrvexEngine::Object> get_mainAsset(OrvexEngine::AssetBundle* self) {
  return BundleAssetWrapper(LoadMainObjectFromAssetBundle(BindingsInternal::Receiver<::AssetBundle>(self)));
}

zemra::Ref<OrvexEngine::Object> Load(OrvexEngine::AssetBundle* self, zemra::String* name,
                                     zemra::SystemType* type) {
  Scripting::RequireNonNull(type);
  ::AssetBundle& bundle = BindingsInternal::Receiver<::AssetBundle>(self);
  return BundleAssetWrapper(LoadNamedObjectFromAssetBundle(bundle, Scripting::StringToCpp(name),
                                                           Scripting::ClassFromSystemType(type)));
}

void Unload(OrvexEngine::AssetBundle* self, bool unloadAllLoadedObjects) {
  UnloadAssetBundle(&BindingsInternal::Receiver<::AssetBundle>(self), unloadAllLoadedObjects);
}

}  // namespace AssetBundleBindings
