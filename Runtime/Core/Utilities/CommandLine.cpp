#include "Runtime/Core/Utilities/CommandLine.h"

#include "Runtime/Core/Utilities/Word.h"

namespace {

int g_Argc = 0;
const char* const* g_Argv = nullptr;
bool g_BatchMode = false;
bool g_Automated = false;

const char* Argument(int index) {
  return g_Argv[index] != nullptr ? g_Argv[index] : "";
}

// Index of the first argument equal to "-" + name, or -1.
int FindSwitch(const std::string& name) {
  const std::string wanted = "-" + name;
  for (int i = 0; i < g_Argc; ++i)
    if (StrICmp(Argument(i), wanted.c_str()) == 0) return i;
  return -1;
}

}  // namespace

void StoreCommandLine(int argc, const char* const* argv) {
  g_Argc = argv != nullptr && argc > 0 ? argc : 0;
  g_Argv = argv;
  g_BatchMode = HasCommandLineSwitch("batchmode");
  g_Automated = HasCommandLineSwitch("automated");
}

bool HasCommandLineSwitch(const std::string& name) {
  return FindSwitch(name) >= 0;
}

bool IsInteractiveRun() {
  return !g_BatchMode && !g_Automated;
}

std::vector<std::string> GetCommandLineValues(const std::string& name) {
  std::vector<std::string> values;
  const int found = FindSwitch(name);
  if (found < 0) return values;
  for (int i = found + 1; i < g_Argc && Argument(i)[0] != '-'; ++i)
    values.emplace_back(Argument(i));
  return values;
}

std::string GetFirstCommandLineValue(const std::string& name) {
  std::vector<std::string> values = GetCommandLineValues(name);
  return values.empty() ? std::string() : std::move(values.front());
}
