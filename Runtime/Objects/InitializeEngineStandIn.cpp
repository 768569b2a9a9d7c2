#include "Runtime/Objects/InitializeEngineStandIn.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Object.h"

void InitializeEngine(std::span<const ClassLibraryRegistration> classLibraries) {
  RegisterAllClasses(classLibraries);
  Object::InitializeAllClasses();
  InitializeMessageHandlerObjects();
  InitializeManagerContext();
  Object::CallInitializeClass();
}

void InitializeEngineGraphics() {
  Object::CallPostInitializeClass();
  GameObject::InitializeMessageHandlers();
}
