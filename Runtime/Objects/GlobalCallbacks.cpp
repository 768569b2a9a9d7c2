#include "Runtime/Objects/GlobalCallbacks.h"

namespace {

GlobalCallbacks g_GlobalCallbacks;

}  // namespace

bool GlobalCallbacks::Register(int list, Callback callback) {
  for (Callback& slot : slots[list]) {
    if (slot == nullptr) {
      slot = callback;
      return true;
    }
  }
  return false;
}

void GlobalCallbacks::Unregister(int list, Callback callback) {
  for (Callback& slot : slots[list]) {
    if (slot == callback) slot = nullptr;
  }
}

void GlobalCallbacks::Invoke(int list) const {
  for (Callback slot : slots[list]) {
    if (slot != nullptr) slot();
  }
}

GlobalCallbacks& GetGlobalCallbacks() {
  return g_GlobalCallbacks;
}
