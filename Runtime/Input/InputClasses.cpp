#include "Runtime/Input/InputClasses.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ClassRegistration.h"

void RegisterInputClasses() {
  RegisterWrittenClass<InputManager>();
}
