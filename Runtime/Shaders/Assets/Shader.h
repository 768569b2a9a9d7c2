#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/AssetReferences.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/TextAsset.h"

struct VertexChannelBindings;

namespace ShaderKit {
class Pass;
class PropertySheet;
class RuntimeShader;
}  // namespace ShaderKit

// A shader asset: its shader-kit text (m_Script) and the runtime shader compiled from it for the running
// device. A shader that cannot be used runs on the default runtime shader, the error shader's, which no
// other shader owns. The class also keeps the process-wide lists that unload, parse again and demote
// shaders. Main thread, except AwakeFromLoadThreaded on the loading thread.
class Shader : public TextAsset {
  ORVEX_CLASS(Shader, TextAsset)
  ORVEX_DECLARE_TRANSFER

 public:
  // The built-in resource file names of the two shaders with fixed roles.
  static constexpr const char* kErrorShaderName = "Internal-ErrorShader.shader";
  static constexpr const char* kClearShaderName = "Internal-Clear.shader";
  // Finds a built-in shader by its resource file name (the player's built-in resources); null when absent.
  using BuiltinShaderSource = Shader* (*)(const char* fileName);

  Shader(MemLabel label, ObjectCreationMode mode);
  ~Shader() override;

  bool MainThreadCleanup() override;
  void AwakeFromLoad(int awakeMode) override;
  void AwakeFromLoadThreaded() override;
  // The name the source declares, not the object's stored name.
  const char* GetName() const override { return m_ShaderName.c_str(); }
  // Stores the text, parses it and selects the active sub-shader; whether the shader got a runtime shader of
  // its own.
  bool SetScript(const std::string& text) override;
  const std::string& GetShaderNameString() const { return m_ShaderName; }

  // Whether the shader runs on its own runtime shader (a shader without any runtime shader counts too).
  bool IsSupported() const;
  ShaderKit::RuntimeShader* GetShaderKitShader() const { return m_RuntimeShader; }
  // A new sheet holding the declared defaults (one reference, the caller's).
  ShaderKit::PropertySheet* CreatePropertySheet() const;
  // Applies a pass of the runtime shader; indices are not checked. Null when nothing was applied.
  const VertexChannelBindings* ApplyPass(int subShaderIndex, int passIndex, int stateHash,
                                         const ShaderKit::PropertySheet* properties);
  ShaderKit::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
  ShaderKit::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
  // A sub-shader's own shadow pass when it names one, else the shader's first; no caster for a sub-shader
  // that casts no shadows.
  ShaderKit::Pass* GetShadowCasterPassForSubShader(int subShaderIndex) const;
  ShaderKit::Pass* GetShadowCollectorPassForSubShader(int subShaderIndex) const;
  int GetActiveSubShaderIndex() const;
  // The first sub-shader whose tag has the value (ids of the tag registry); -1 when none.
  int FindSubShaderWithTag(int tag, int value) const;
  // The shader named under a dependency name of the runtime shader.
  Shader* GetDependency(const std::string& name);
  bool NeedsParsing() const { return m_NeedsParsing; }
  const std::vector<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
  bool IsBaked() const { return m_ShaderIsBaked; }

  // The lookup the shader-kit build uses for fallbacks and used passes: a baked shader searches only its
  // dependencies (old names through the alias table), any other the script mapper, recording what it finds.
  // The shader found is parsed first when it was unloaded.
  static Shader* FindShaderForParser(const std::string& name, std::vector<PPtr<Shader>>& dependencies,
                                     bool baked);

  static void SetBuiltinShaderSource(BuiltinShaderSource source);
  // The cached error shader (its runtime shader becomes the default one), looked up until found.
  static Shader* GetErrorShader();
  static Shader* GetClearShader();
  static ShaderKit::RuntimeShader* GetDefaultRuntimeShader();

  static void SetGlobalMaximumLOD(int lod);
  static int GetGlobalMaximumLOD();
  // The device's resource reload: every shader drops its runtime shader, then is parsed again.
  static void UnloadAllShaders(std::vector<int>& instanceIDs);
  static void ReparseShaders(const std::vector<int>& instanceIDs);
  static void ReloadAllShaders();
  // A shader whose pass found no usable program runs on the default runtime shader from the next frame.
  static void QueueForDemotion(Shader* shader);
  static void ApplyPendingDemotions();
  // Engine shutdown: the default runtime shader is destroyed and the shader kit's globals released.
  static void Cleanup();

 private:
  void Parse(const std::string& text);
  void PostLoad();
  void ClearShadowPasses();
  // Drops the runtime shader for the default one (destroying it unless it is the default).
  void ReplaceWithDefault();
  ShaderKit::Pass* FindPassWithLightMode(int lightMode) const;

  ShaderKit::RuntimeShader* m_RuntimeShader;
  ShaderKit::Pass* m_ShadowCasterPass = nullptr;
  ShaderKit::Pass* m_ShadowCollectorPass = nullptr;
  std::string m_ShaderName;
  std::vector<PPtr<Shader>> m_Dependencies;
  bool m_ShaderIsBaked = false;
  bool m_NeedsParsing = false;
};
