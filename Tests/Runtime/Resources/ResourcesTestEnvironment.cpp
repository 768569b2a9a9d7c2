#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Persistence/PersistentManager.h"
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
  // The objects the tests loaded go before the persistent manager that read them.
  void TearDown() override {
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(ClassID::Object, &objects, false);
    for (Object* object : objects)
      Object::DestroySingleObject(object);
    CleanupPersistentManager();
  }
};

testing::Environment* const g_ResourcesEnvironment =
    testing::AddGlobalTestEnvironment(new ResourcesEnvironment);

}  // namespace
