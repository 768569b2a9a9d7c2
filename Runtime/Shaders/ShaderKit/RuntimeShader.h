#pragma once

#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

namespace ShaderKit {

class PropertySheet;
class ShaderLookup;
class SubShader;

// What a shader asset holds once its text is parsed: sub-shaders in order of preference (fallback copies
// last), the declared property defaults, the fallback name and named dependencies; which sub-shader is
// active for the level-of-detail limit and which serves each render path.
class RuntimeShader {
 public:
  static constexpr int kRenderPathCount = 4;

  RuntimeShader();
  ~RuntimeShader();
  RuntimeShader(const RuntimeShader&) = delete;
  RuntimeShader& operator=(const RuntimeShader&) = delete;

  // After loading and whenever a level-of-detail limit changes.
  void ChooseActiveSubShader();
  // Appends copies of the fallback shader's sub-shaders, or prints that it was not found.
  void ResolveFallback(ShaderLookup& lookup);
  // Reports missing dependencies, drops the sub-shaders the device cannot run (last first), then lets the
  // remaining ones combine their channels and collect the properties their states read.
  void FinishLoading(ShaderLookup& lookup, ShaderErrors& errors);
  // A tag's value id in the active sub-shader (or the first sub-shader that has it); -1 when none.
  int GetTag(int tag, bool activeOnly) const;
  int GetSubShaderQueue(int index) const;
  const std::string* GetDependencyShaderName(const std::string& name) const;
  // A new sheet with the declared defaults.
  PropertySheet* MakeProperties() const;
  // Every pass's state prepares its device state objects for a material's values.
  void PrepareStates(int stateHash, const PropertySheet* properties);
  void ReleaseDeviceResources();

  std::vector<SubShader*>& GetSubShaders() { return m_SubShaders; }
  const std::vector<SubShader*>& GetSubShaders() const { return m_SubShaders; }
  int GetSubShaderCount() const { return static_cast<int>(m_SubShaders.size()); }
  SubShader& GetSubShader(int index) const { return *m_SubShaders[index]; }
  int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
  SubShader* GetActiveSubShader() const;
  int GetRenderPathSubShader(int path) const { return m_RenderPathSubShader[path]; }
  int GetQueue() const { return m_Queue; }
  bool IgnoresProjector() const { return m_IgnoreProjector; }
  void SetMaximumLOD(int lod) { m_MaximumLOD = lod; }
  const std::vector<int>& GetStateProperties() const { return m_StateProperties; }
  PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
  // Takes the sheet's reference.
  void SetDefaultProperties(PropertySheet* properties);

  std::string customEditorName;
  std::string fallbackName;
  std::vector<std::pair<std::string, std::string>> dependencies;  // (dependency name, shader name)

 private:
  std::vector<SubShader*> m_SubShaders;
  int m_RenderPathSubShader[kRenderPathCount] = {-1, -1, -1, -1};
  int m_ActiveSubShader = 0;
  int m_Queue = 2000;
  int m_MaximumLOD = -1;
  bool m_IgnoreProjector = false;
  std::vector<int> m_StateProperties;
  PropertySheet* m_DefaultProperties = nullptr;
};

// The level-of-detail limit of shaders that have none of their own (2147483647 until set).
int GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int lod);

}  // namespace ShaderKit
