#include "Runtime/Bindings/StartScriptRuntime.h"

#include <clocale>

#include "Runtime/Bindings/RegisterAllInternalCalls.h"
#include "Runtime/Scripting/EngineScriptingBridge.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace {
constexpr const char* kRootDomainName = "ZEMRA Root Domain";
constexpr const char* kRuntimeVersion = "v2.0.50727";
}  // namespace

bool StartScriptRuntime(const char* dataPath, const char* configPath, int argc, const char** argv) {
  RegisterAllInternalCalls();
  zemra::ScriptRuntime::SetCommandLineArguments(argc, argv);
  zemra::ScriptRuntime::SetConfigDirectory(configPath);
  zemra::ScriptRuntime::SetDataDirectory(dataPath);
  // The runtime takes its locale from the environment; numbers stay in the C form, so that the text the
  // engine writes and parses (files, network messages) reads the same on every machine.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  zemra::ScriptRuntime::Initialize(kRootDomainName, kRuntimeVersion);
  Scripting::InstallScriptingBridge();
  return true;
}
