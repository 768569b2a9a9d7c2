#include <gtest/gtest.h>

#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"

namespace {

// Starts the object core as the engine does: its runtime initialiser, then the class registration steps
// of the engine start. Runs once per test binary.
class ObjectCoreEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    InitializeEngine();
  }
};

testing::Environment* const g_ObjectCoreEnvironment =
    testing::AddGlobalTestEnvironment(new ObjectCoreEnvironment);

}  // namespace
