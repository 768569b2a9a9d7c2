#include "Runtime/Objects/ModuleRegistry.h"

#include "Runtime/Core/Log/Log.h"

namespace {

constexpr int kModuleCapacity = 16;
ModuleRegistration g_Modules[kModuleCapacity];
ModuleFrameHooks g_FrameHooks;
int g_ModuleCount = 0;

// Stand-ins until the module libraries are written: each then supplies its own entry, whose class callback
// registers the classes it writes (RegisterWrittenClass); the placeholders of the rest come from
// RegisterAllClasses. The modules' internal-call callbacks are empty in this engine.
void RegisterNavigationModule() {
  RegisterModule({nullptr, nullptr});
}
void RegisterAnimationModule() {
  RegisterModule({nullptr, nullptr});
}
void RegisterPhysicsModule() {
  RegisterModule({nullptr, nullptr});
}
void RegisterTerrainModule() {
  RegisterModule({nullptr, nullptr});
}
void RegisterPhysics2DModule() {
  RegisterModule({nullptr, nullptr});
}
void RegisterAudioModule() {
  RegisterModule({nullptr, nullptr});
}
void RegisterUIModule() {
  RegisterModule({nullptr, nullptr});
}

void RegisterAllModules() {
  RegisterNavigationModule();
  RegisterAnimationModule();
  RegisterPhysicsModule();
  RegisterTerrainModule();
  RegisterPhysics2DModule();
  RegisterAudioModule();
  RegisterUIModule();
}

}  // namespace

int RegisterModule(const ModuleRegistration& entry) {
  if (g_ModuleCount == kModuleCapacity) {
    ErrorString("The module table is full");
    return g_ModuleCount;
  }
  g_Modules[g_ModuleCount] = entry;
  return ++g_ModuleCount;
}

void RegisterModuleClasses() {
  if (g_ModuleCount == 0) RegisterAllModules();
  // A callback may register further modules, so the count is read again after each one.
  for (int i = 0; i < g_ModuleCount; ++i) {
    if (g_Modules[i].registerClasses != nullptr) g_Modules[i].registerClasses();
  }
}

void RegisterModuleInternalCalls() {
  if (g_ModuleCount == 0) RegisterAllModules();
  for (int i = 0; i < g_ModuleCount; ++i) {
    if (g_Modules[i].registerInternalCalls != nullptr) g_Modules[i].registerInternalCalls();
  }
}

ModuleFrameHooks& GetModuleFrameHooks() {
  return g_FrameHooks;
}
