#pragma once

#include "Runtime/Scripting/ScriptingManager.h"

// The scripting manager of the game (class 116): loaded with the global managers, it names the engine's
// managed assemblies (the engine's own first) and the registered scripts. When it has loaded it opens the
// assemblies, fills the common-classes table and the class table, and installs the log hook that adds
// managed stack traces to log messages; destroying it removes the hook.
class AssemblyManager : public ScriptingManager {
  ORVEX_CLASS(AssemblyManager, ScriptingManager)
  ORVEX_DECLARE_TRANSFER

 public:
  AssemblyManager(MemLabel label, ObjectCreationMode mode);
  ~AssemblyManager() override;

  void AwakeFromLoad(int awakeMode) override;

  const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
  void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }
};

// The manager of context slot 5 as the assembly manager, or null.
AssemblyManager* GetAssemblyManagerIfExists();
