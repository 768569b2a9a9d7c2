#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Assets/SavedPropertySheet.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/ShaderKeywords.h"

class Matrix4x4f;
struct VertexChannelBindings;

namespace ShaderKit {
class Pass;
class PropertySheet;
class TexEnv;
}  // namespace ShaderKit

// A shader with the values of its properties: what renderers, the GUI and scripts draw with. The saved
// properties are what files hold (entries the shader does not declare are kept); the live sheet is built
// from the shader's declared defaults overlaid with the saved values, and is what passes read. A setter
// changes a saved entry only when one exists: a value the saved maps lack lives in the live sheet alone
// until the sheet is rebuilt. A material whose shader is missing draws with the error shader. Main thread.
class Material : public NamedObject {
  ORVEX_CLASS(Material, NamedObject)
  ORVEX_DECLARE_TRANSFER

 public:
  static constexpr int kSerializedVersion = 3;
  // Hide flags of the engine's own materials and shaders (hidden, not saved, not editable).
  static constexpr int kEngineInternalHideFlags = 13;

  Material(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
  ~Material() override;

  void AwakeFromLoad(int awakeMode) override;
  void Reset() override;
  int GetRuntimeMemorySize() const override;

  // Creation: each starts as a material made from code (Reset, then woken as created).
  static Material* CreateObjectFromCode();
  // Named after the shader; a null shader leaves the name empty.
  static Material* CreateMaterial(Shader* shader, int hideFlags);
  // A new shader from the text, then a material on it with the same hide flags.
  static Material* CreateMaterialFromSource(const std::string& text, int hideFlags);
  // The source's shader and saved values; not its keywords nor its render queue.
  static Material* CreateMaterialCopy(const Material& source, int hideFlags);
  // The process-wide material on the "Diffuse" shader (the error shader without one), made again when gone.
  static Material* GetDefaultMaterial();
  // The process-wide material without a shader.
  static Material* GetPlainInternalMaterial();
  // A renderer's own copy of a material (the default material for null), named "<source> (Instance)"; a
  // material that already is the renderer's copy is returned as it is. Outside play mode this leaks into
  // the scene, which is reported unless allowed.
  static Material* GetInstantiatedMaterial(Material* material, const Object* renderer, bool allowInEditMode);
  // Replaces the saved values by the source's and the live sheet by a copy of the source's.
  void CopyPropertiesFromMaterial(Material& source);

  // The shader, or the error shader when it does not resolve.
  Shader* GetShader() const;
  int GetShaderID() const { return m_Shader.GetInstanceID(); }
  // Null stores no shader and does nothing else.
  void SetShader(Shader* shader);
  // The custom queue when it is 0 or more, else the shader's.
  int GetActualRenderQueue() const;
  int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
  void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
  // Passes of the shader's active sub-shader (0 when the shader has no runtime shader).
  int GetPassCount();
  std::string GetTag(const std::string& tagName, bool currentSubShaderOnly, const std::string& defaultValue);
  int GetOwnerRendererID() const { return m_OwnerRendererID; }

  void SetFloat(int name, float value);
  void SetColor(int name, const ColorRGBAf& color);
  // One channel (0..3) of a colour, converted like SetColor (alpha too).
  void SetColorIndexed(int name, int component, float value);
  // Not saved.
  void SetMatrix(int name, const Matrix4x4f& matrix);
  // texture: a texture asset or null.
  void SetTexture(int name, NamedObject* texture);
  void SetTextureOffset(int name, const Vector2f& offset);
  void SetTextureScale(int name, const Vector2f& scale);
  // Components 0, 1: scale x, y; 2, 3: offset x, y.
  void SetTextureScaleOffsetIndexed(int name, int component, float value);
  float GetFloat(int name);
  ColorRGBAf GetColor(int name);
  NamedObject* GetTexture(int name);
  Vector2f GetTextureOffset(int name);
  bool HasProperty(int name);

  void SetShaderKeywords(const std::vector<std::string>& keywords);
  // Appends the name unless it is there (exact match).
  void EnableKeyword(const std::string& name);
  // Removes the first equal entry.
  void DisableKeyword(const std::string& name);
  const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
  const ShaderKeywordSet& GetKeywordMask() const { return m_KeywordMask; }

  // Pass activation, with the material's keywords added to the global ones for the call (restored after,
  // also when the pass throws). Each answers the channel bindings to draw with, or null when nothing was
  // applied. Indices are the caller's to check.
  const VertexChannelBindings* SetPass(int passIndex, int subShaderIndex);
  // Another shader's pass with this material's values (no error-shader fallback, no dirty check).
  const VertexChannelBindings* SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex);
  const VertexChannelBindings* SetShadowCasterPass(int subShaderIndex);
  const VertexChannelBindings* SetShadowCasterPassWithShader(Shader* shader, int subShaderIndex);
  const VertexChannelBindings* SetShadowCollectorPass(int subShaderIndex);
  const VertexChannelBindings* SetShadowCollectorPassWithShader(Shader* shader, int subShaderIndex);

  // Drops the live sheet (engine graphics shutdown); it is built again on demand.
  void ReleasePropertySheet();
  // Forgets what was recorded for the passes; clears the dirty flag.
  void ClearCachedPasses() { m_PassCacheDirty = false; }
  bool IsPassCacheDirty() const { return m_PassCacheDirty; }
  // The hashes of the values the shader's shadow passes and render state read; 0 without a shader or sheet.
  void UpdateHashes();
  uint32_t GetStateHash() const { return m_StateHash; }
  uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
  uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }

  const ShaderKit::PropertySheet* GetLiveProperties() const { return m_LiveProperties; }
  OrvexPropertySheet& GetSavedProperties() { return m_SavedProperties; }

 private:
  enum ShadowPassKind { kShadowCaster, kShadowCollector };

  void BuildPropertySheet();
  void EnsurePropertySheet();
  void ReleaseLiveProperties();
  void UpdateHashesOnPropertyChange(int name);
  void PropertyChanged(int name);
  void UpdateKeywordMask();
  // Runs a pass operation with the material's keywords added to the global set.
  template <class Operation>
  const VertexChannelBindings* WithMaterialKeywords(Operation operation);
  const VertexChannelBindings* ApplyOwnPass(int passIndex, int subShaderIndex);
  const VertexChannelBindings* ApplyShadowPass(ShadowPassKind kind, Shader* shader, int subShaderIndex);
  void BindLiveTexture(int name, NamedObject* texture);

  PPtr<Shader> m_Shader;
  ShaderKit::PropertySheet* m_LiveProperties = nullptr;
  bool m_PassCacheDirty = false;
  int m_CustomRenderQueue = -1;
  int m_OwnerRendererID = 0;
  OrvexPropertySheet m_SavedProperties;
  std::vector<std::string> m_ShaderKeywords;
  ShaderKeywordSet m_KeywordMask;
  uint32_t m_ShadowCollectorHash = 0;
  uint32_t m_ShadowCasterHash = 0;
  uint32_t m_StateHash = 0;
};
