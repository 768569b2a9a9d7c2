#include "Runtime/Resources/ResourcesClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Resources/ResourceManager.h"

void RegisterResourcesClasses() {
  RegisterWrittenClass<ResourceManager>();
}
