#pragma once

// Installs the scripting bridge into the object model (SetScriptingBridge): wrappers made from the
// scripting manager's class table, script instances, and the managed attribute helper's answers. Called at
// start-up before any script runs; installing again is harmless.
namespace Scripting {
void InstallScriptingBridge();
}  // namespace Scripting
