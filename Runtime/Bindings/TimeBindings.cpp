#include "Runtime/Bindings/TimeBindings.h"

#include "Runtime/Objects/TimeManager.h"

namespace TimeBindings {

float get_deltaTime() {
  // Before the global managers are loaded no time has passed.
  const TimeManager* time = GetTimeManagerPtr();
  return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

}  // namespace TimeBindings
