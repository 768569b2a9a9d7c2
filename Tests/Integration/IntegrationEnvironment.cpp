#include <gtest/gtest.h>

#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"

namespace {

// Starts the object core as the engine does, once per test binary: its runtime initialiser, then the
// class registration steps of the engine start.
class IntegrationEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    InitializeEngine();
  }
};

testing::Environment* const g_IntegrationEnvironment =
    testing::AddGlobalTestEnvironment(new IntegrationEnvironment);

}  // namespace
