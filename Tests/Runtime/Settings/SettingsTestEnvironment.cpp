#include <gtest/gtest.h>

#include "Runtime/Graphics/Textures/TextureClasses.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Settings/SettingsClasses.h"

namespace {

// Starts the object core with the settings managers (and the textures they refer to) registered. Runs once
// per test binary.
class SettingsEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    static constexpr ClassLibraryRegistration kLibraries[] = {&RegisterTextureClasses,
                                                              &RegisterSettingsClasses};
    InitializeEngine(kLibraries);
  }
};

testing::Environment* const g_SettingsEnvironment =
    testing::AddGlobalTestEnvironment(new SettingsEnvironment);

}  // namespace
