#include "Runtime/Objects/ModuleRegistry.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ClassRegistration.h"

namespace {

constexpr int kModuleCapacity = 16;
ModuleRegistration g_Modules[kModuleCapacity];
ModuleFrameHooks g_FrameHooks;
int g_ModuleCount = 0;

// The modules' internal-call callbacks are registered with the script runtime; until then they are empty.
void RegisterNavigationModule() {
  RegisterModule({&RegisterNavigationClasses, nullptr});
}
void RegisterAnimationModule() {
  RegisterModule({&RegisterAnimationClasses, nullptr});
}
void RegisterPhysicsModule() {
  RegisterModule({&RegisterPhysicsClasses, nullptr});
}
void RegisterTerrainModule() {
  RegisterModule({&RegisterTerrainClasses, nullptr});
}
void RegisterPhysics2DModule() {
  RegisterModule({&RegisterPhysics2DClasses, nullptr});
}
void RegisterAudioModule() {
  RegisterModule({&RegisterAudioClasses, nullptr});
}
void RegisterUIModule() {
  RegisterModule({&RegisterUIClasses, nullptr});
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
