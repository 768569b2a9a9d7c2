#include "Runtime/Objects/InitializeEngineStandIn.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Object.h"

void InitializeEngine() {
  RegisterAllClasses();
  Object::InitializeAllClasses();
  Object::CallInitializeClass();
}

void InitializeEngineGraphics() {
  Object::CallPostInitializeClass();
}
