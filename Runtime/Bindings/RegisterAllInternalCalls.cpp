#include "Runtime/Bindings/RegisterAllInternalCalls.h"

#include "Runtime/Bindings/ApplicationBindings.h"
#include "Runtime/Bindings/AssetBundleBindings.h"
#include "Runtime/Bindings/AsyncOperationBindings.h"
#include "Runtime/Bindings/BehaviourBindings.h"
#include "Runtime/Bindings/BoundsBindings.h"
#include "Runtime/Bindings/CachingBindings.h"
#include "Runtime/Bindings/ComponentBindings.h"
#include "Runtime/Bindings/CoroutineBindings.h"
#include "Runtime/Bindings/DebugBindings.h"
#include "Runtime/Bindings/DisplayBindings.h"
#include "Runtime/Bindings/GLBindings.h"
#include "Runtime/Bindings/GameObjectBindings.h"
#include "Runtime/Bindings/GradientBindings.h"
#include "Runtime/Bindings/InputBindings.h"
#include "Runtime/Bindings/InternalCallList.h"
#include "Runtime/Bindings/LayerMaskBindings.h"
#include "Runtime/Bindings/MathfBindings.h"
#include "Runtime/Bindings/Matrix4x4Bindings.h"
#include "Runtime/Bindings/NotificationBindings.h"
#include "Runtime/Bindings/ObjectBindings.h"
#include "Runtime/Bindings/PlayerPrefsBindings.h"
#include "Runtime/Bindings/QuaternionBindings.h"
#include "Runtime/Bindings/RandomBindings.h"
#include "Runtime/Bindings/ResourcesBindings.h"
#include "Runtime/Bindings/ScriptBehaviourBindings.h"
#include "Runtime/Bindings/ScriptableObjectBindings.h"
#include "Runtime/Bindings/SystemInfoBindings.h"
#include "Runtime/Bindings/TimeBindings.h"
#include "Runtime/Bindings/TouchScreenKeyboardBindings.h"
#include "Runtime/Bindings/TransformBindings.h"
#include "Runtime/Bindings/UnhandledExceptionHandlerBindings.h"
#include "Runtime/Bindings/WWWBindings.h"
#include "Runtime/Objects/ModuleRegistry.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"

namespace {

// The implementation column of a row whose native side is not written yet.
struct NotImplementedTag {};
constexpr NotImplementedTag NotImplemented{};

void RegisterBinding(const char* name, NotImplementedTag) {
  zemra::RegisterUnimplementedInternalCall(name);
}

template <class R, class... A>
void RegisterBinding(const char* name, R (*implementation)(A...)) {
  zemra::RegisterInternalCall(name, implementation);
}

void RegisterInternalCallList() {
#define ORVEX_REGISTER_INTERNAL_CALL(name, implementation) RegisterBinding(name, implementation);
  ORVEX_INTERNAL_CALLS(ORVEX_REGISTER_INTERNAL_CALL)
#undef ORVEX_REGISTER_INTERNAL_CALL
}

}  // namespace

void RegisterAllInternalCalls() {
  RegisterInternalCallList();
  RegisterModuleInternalCalls();
}

std::vector<std::string_view> GetEngineInternalCallNames() {
  std::vector<std::string_view> names;
  names.reserve(kInternalCallCount);
#define ORVEX_LIST_INTERNAL_CALL_NAME(name, implementation) names.emplace_back(name);
  ORVEX_INTERNAL_CALLS(ORVEX_LIST_INTERNAL_CALL_NAME)
#undef ORVEX_LIST_INTERNAL_CALL_NAME
  return names;
}
