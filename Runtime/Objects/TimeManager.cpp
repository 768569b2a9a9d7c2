#include "Runtime/Objects/TimeManager.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ManagerContext.h"

TimeManager* GetTimeManagerPtr() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kTimeManager);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::TimeManager))
    return nullptr;
  return static_cast<TimeManager*>(manager);
}

TimeManager& GetTimeManager() {
  TimeManager* manager = GetTimeManagerPtr();
  ORVEX_ASSERT(manager != nullptr);
  return *manager;
}
