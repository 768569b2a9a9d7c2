#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

#include <gtest/gtest.h>

#include "Runtime/Bindings/StartScriptRuntime.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "ScriptingApi/EngineAssembly.h"

namespace {

class ScriptingApiEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    const char* arguments[] = {""};
    ASSERT_TRUE(StartScriptRuntime("/app/Data/Managed", "/app/Data/Managed", 1, arguments));
    RegisterEngineAssemblyWithRuntime();
    ASSERT_NE(nullptr, zemra::ScriptRuntime::OpenAssembly("OrvexEngine.dll"));
  }
};

testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ScriptingApiEnvironment);

}  // namespace
