#pragma once

#include <vector>

#include "Runtime/Objects/AssetReferences.h"
#include "Runtime/Objects/GameManager.h"

// The shaders the player always carries, whether or not a scene uses them (context slot 6). Holding the
// list keeps them loaded with the global managers. Main thread only.
class GraphicsSettings : public GlobalGameManager {
  ORVEX_CLASS(GraphicsSettings, GlobalGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit GraphicsSettings(MemLabel label);
  ~GraphicsSettings() override;

  // The class hooks create and destroy the render manager, which scene rendering brings.
  static void InitializeClass() {}
  static void CleanupClass() {}

  // Instance IDs of the shaders, in stored order (the shader class comes with the shader subsystem).
  const std::vector<PPtr<Shader>>& GetAlwaysIncludedShaders() const { return m_AlwaysIncludedShaders; }
  void SetAlwaysIncludedShaders(std::vector<PPtr<Shader>> shaders) {
    m_AlwaysIncludedShaders = std::move(shaders);
  }

 private:
  std::vector<PPtr<Shader>> m_AlwaysIncludedShaders;
};
