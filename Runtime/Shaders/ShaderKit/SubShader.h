#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Shaders/Parser/ParseTree.h"

namespace ShaderKit {

class Pass;
class PropertySheet;

// Render paths a sub-shader serves (bits of renderPathMask).
enum RenderPathBits {
  kRenderPathVertexLit = 1,
  kRenderPathVertexLitLightmapped = 2,
  kRenderPathForward = 4,
  kRenderPathPrepass = 8
};

// A sub-shader at run time: its passes in drawing order (each held by one reference) and what their tags
// tell: render paths, forward-add and shadow passes, the queue. Built from the parse tree or copied from a
// fallback shader, trimmed to what the device can draw, then analysed.
class SubShader {
 public:
  SubShader() = default;
  ~SubShader();
  SubShader(const SubShader&) = delete;
  SubShader& operator=(const SubShader&) = delete;

  // A copy for a shader that falls back to source: the same passes (one more reference each).
  static SubShader* Clone(const SubShader& source);

  // Takes over the caller's reference.
  void AddPass(Pass* pass);
  // Drops the passes the device cannot draw; false rejects the whole sub-shader.
  bool RemoveUnsupportedPasses(const PropertySheet* properties);
  void Analyze();
  // The first drawn pass whose "LIGHTMODE" names the light mode, or -1.
  int FindPassWithLightMode(int lightMode) const;
  // Puts a shared pass in front (the default pass for a sub-shader left with shadow passes only).
  void InsertPassAtFront(Pass* pass);
  void UpdateUsedChannels(const PropertySheet* properties);
  void ReleasePassResources();
  // Appends to target every pass whose upper-cased name equals name (shared).
  void CollectPassesByName(const std::string& name, SubShader& target) const;

  int GetPassCount() const { return static_cast<int>(passes.size()); }
  Pass* GetPass(int index) const { return passes[index]; }

  std::vector<Pass*> passes;
  int validPassCount = 0;
  TagMap tags;
  uint32_t usedChannels = 0;
  std::vector<int> usedProperties;  // every property the passes refer to, each once
  int lod = 0;
  uint32_t renderPathMask = 0;
  bool hasForwardAddPass = false;
  bool forwardAddShadows = false;
  bool needsDefaultPass = false;
  bool castsShadows = true;
  int shadowCasterPass = -1;
  int shadowCollectorPass = -1;
  int queue = -1;

 private:
  void RemovePassAt(int index);
};

// A "QUEUE" tag value: a queue name (any case), optionally followed by a signed offset ("Geometry+1");
// false, with queue unchanged, when it is neither.
bool ParseRenderQueue(const std::string& text, int& queue);

}  // namespace ShaderKit
