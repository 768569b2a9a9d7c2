#include "Runtime/Core/Utilities/GlobalCallbacks.h"

namespace {

GlobalCallbacks g_GlobalCallbacks;

}  // namespace

void CallbackArray6::Register(Callback callback) {
  for (Callback& slot : slots) {
    if (slot == nullptr) {
      slot = callback;
      return;
    }
  }
}

void CallbackArray6::Unregister(Callback callback) {
  for (Callback& slot : slots)
    if (slot == callback) slot = nullptr;
}

void CallbackArray6::Invoke() const {
  for (Callback slot : slots)
    if (slot != nullptr) slot();
}

void CallbackArray6::Clear() {
  for (Callback& slot : slots)
    slot = nullptr;
}

void GlobalCallbacks::Initialize() {
  for (CallbackArray6* list : {&didLoadLevel, &animation, &didUnloadUnusedAssets, &unused3, &unused4,
                               &initializedEngineGraphics, &unused6, &unused7})
    list->Clear();
}

GlobalCallbacks& GetGlobalCallbacks() {
  return g_GlobalCallbacks;
}
