#pragma once

// Starts the script runtime at application start: registers every internal call, hands the runtime the
// command line and the folder that holds the managed assemblies (as both its configuration and its data
// folder), then initialises it with the root domain "ZEMRA Root Domain" and installs the scripting bridge
// into the object model. The engine's own assemblies are
// opened later, when the scripting manager loads. Returns true; the caller prints "ZEMRA intialization
// failed" and exits on false.
bool StartScriptRuntime(const char* dataPath, const char* configPath, int argc, const char** argv);
