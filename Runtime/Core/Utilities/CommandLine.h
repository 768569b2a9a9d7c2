#pragma once

#include <string>
#include <vector>

// The switches the engine was started with. The argument array is kept by pointer, not copied: it must
// outlive the engine (the process's own argv does).

// Called once by the platform layer before the engine starts; also decides batch mode ("-batchmode") and
// automated runs ("-automated").
void StoreCommandLine(int argc, const char* const* argv);
// True when some argument, the program name included, is "-" + name (case-insensitive).
bool HasCommandLineSwitch(const std::string& name);
// Neither batch mode nor automated.
bool IsInteractiveRun();
// The arguments after the first "-" + name, up to the next argument that begins with '-'; empty when the
// switch is absent.
std::vector<std::string> GetCommandLineValues(const std::string& name);
// The first of those values, or "".
std::string GetFirstCommandLineValue(const std::string& name);
