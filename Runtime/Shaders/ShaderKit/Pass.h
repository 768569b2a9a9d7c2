#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/ShaderKit/PassState.h"
#include "Runtime/Shaders/ShaderKit/Program.h"

class Shader;
struct TextureCombinersHandle;

namespace ShaderKit {

class PropertySheet;

// Light modes of passes, by number, from their "LIGHTMODE" tag.
enum LightMode {
  kLightModeAlways = 0,
  kLightModeVertex,
  kLightModeVertexLM,
  kLightModeVertexLMRGBM,
  kLightModeForwardBase,
  kLightModeForwardAdd,
  kLightModePrepassBase,
  kLightModePrepassFinal,
  kLightModeShadowCaster,
  kLightModeShadowCollector,
  kLightModeCount
};
const char* GetLightModeName(int lightMode);

// What a grab pass does when applied: copy what was rendered so far into the texture of its name (-1: the
// unnamed one). The texture library installs it (it owns render textures and hears of the current camera);
// without it a grab does nothing.
using GrabPassFunction = void (*)(int grabTextureName);
void InstallGrabPassFunction(GrabPassFunction function);

// One pass of a sub-shader at run time: its render state with the GPU programs, which mesh channel feeds
// which vertex input, the fixed-function texture stages, tags and light mode. Shared between sub-shaders
// (fallback copies, UsePass) by a reference count; the last Release destroys it. Main thread.
class Pass {
 public:
  enum Type { kNormal = 0, kUsePassPlaceholder = 1, kGrab = 2 };
  enum Option { kSoftVegetation = 1 };

  explicit Pass(Type type) : m_PassType(type) {}
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

  void Retain() { ++m_RefCount; }
  void Release();

  // Frees the device objects: program references and the texture combiners.
  void ReleaseDeviceState();
  // Whether this device can draw the pass; prints its reason ("WARNING: Shader ...") when not. Creates the
  // texture combiners once.
  bool IsSupported(const PropertySheet* properties);
  // The light mode (and required options) from the tags; an unknown "LIGHTMODE" value is reported and
  // counts as ALWAYS.
  int ComputeLightModeAndOptions();
  int GetLightMode() const { return m_LightModeAndOptions >> 16; }
  // The mesh channels the pass reads; binds the fixed-function channels when nothing is bound yet.
  uint32_t ComputeChannels(const PropertySheet* properties);
  // Sets the pass up on the device; the channel bindings to draw with, or null when nothing was applied.
  const VertexChannelBindings* ApplyPass(int stateHash, const PropertySheet* properties, Shader* shader);
  // Hash of the pass with the current values of its selected programs' parameters.
  uint32_t ComputeValueHash(KeywordMask keywords, const PropertySheet* properties) const;

  Type GetType() const { return m_PassType; }
  PassState& GetState() { return m_State; }
  const PassState& GetState() const { return m_State; }
  VertexChannelBindings& GetChannelBindings() { return m_ChannelBindings; }
  const std::string& GetName() const { return m_PassName; }
  void SetName(const std::string& name) { m_PassName = name; }
  TagMap& GetTags() { return m_PassTags; }
  const TagMap& GetTags() const { return m_PassTags; }
  // The value text of a tag, or null.
  bool GetTagValue(const char* tag, std::string& value) const;
  std::vector<ParserTextureStage>& GetTextureStages() { return m_TextureStages; }
  uint32_t& ProgramFlags() { return m_ProgramFlags; }
  ShaderPropertyNameSet& GetPropertyUses() { return m_PropertyUses; }
  std::vector<int>& GetReadProperties() { return m_ReadProperties; }
  int GetGrabTextureName() const { return m_GrabTextureName; }
  void SetGrabTextureName(int name) { m_GrabTextureName = name; }
  uint32_t GetExtraChannels() const { return m_ExtraChannels; }
  int GetRefCount() const { return m_RefCount; }

 private:
  ~Pass();
  void SetupFixedFunctionChannels(const PropertySheet* properties);
  bool NeedsPerVertexData() const;

  PassState m_State;
  VertexChannelBindings m_ChannelBindings;
  uint32_t m_ExtraChannels = 0;
  std::string m_PassName;
  Type m_PassType;
  std::vector<ParserTextureStage> m_TextureStages;
  TextureCombinersHandle* m_TextureCombiners = nullptr;
  int m_RefCount = 1;
  int m_LightModeAndOptions = 0;
  TagMap m_PassTags;
  int m_GrabTextureName = -1;
  std::vector<int> m_ReadProperties;
  uint32_t m_ProgramFlags = 0;
  ShaderPropertyNameSet m_PropertyUses;
};

}  // namespace ShaderKit
