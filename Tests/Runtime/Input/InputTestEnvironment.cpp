#include <gtest/gtest.h>

#include "Runtime/Input/InputClasses.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"

namespace {

// Starts the object core with the input manager's class registered (its class initialiser builds the key
// names). Runs once per test binary.
class InputEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    static constexpr ClassLibraryRegistration kLibraries[] = {&RegisterInputClasses};
    InitializeEngine(kLibraries);
  }
};

testing::Environment* const g_InputEnvironment = testing::AddGlobalTestEnvironment(new InputEnvironment);

}  // namespace
