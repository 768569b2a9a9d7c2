#include <gtest/gtest.h>

#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Resources/ResourcesClasses.h"

namespace {

// Starts the persistent manager and the object core with the resource manager registered, as the player
// does. Runs once per test binary.
class ResourcesEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    InitPersistentManager();
    Object::StaticInitialize();
    static constexpr ClassLibraryRegistration kLibraries[] = {&RegisterResourcesClasses};
    InitializeEngine(kLibraries);
  }
};

testing::Environment* const g_ResourcesEnvironment =
    testing::AddGlobalTestEnvironment(new ResourcesEnvironment);

}  // namespace
