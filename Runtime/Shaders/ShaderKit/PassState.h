#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Parser/ParseTree.h"

class Shader;
struct VertexChannelBindings;

namespace ShaderKit {

// The seed of the hashes of pass values, shared by the pass and its state.
inline constexpr uint32_t kValueHashSeed = 0x9747B28C;

class Program;
class PropertySheet;

// The device state objects made for one set of property values (key 0: the shader's own defaults).
struct StateObjectsEntry {
  int key = 0;
  const BlendStateObject* blend = nullptr;
  const DepthStateObject* depth = nullptr;
  const RasterStateObject* raster = nullptr;
  const StencilStateObject* stencil = nullptr;
};

// A runtime pass's render state. Every value is a literal or a material property, so the device state
// objects are made once per distinct set of property values and cached here; the GPU programs of the pass
// are held by kind. Main thread.
class PassState {
 public:
  enum StencilSlot { kComp = 0, kPass = 1, kFail = 2, kZFail = 3 };
  using StencilBlock = std::array<ValueRef, 4>;  // comp, pass, fail, zFail

  PassState();
  ~PassState();
  PassState(const PassState&) = delete;
  PassState& operator=(const PassState&) = delete;

  // Drops the program references.
  void ReleasePrograms();
  // Takes a reference on a program the device supports and answers the mesh channels it reads; a refused
  // program marks the state unsupported (0).
  uint32_t SetProgram(int kind, Program* program);
  Program* GetProgram(int kind) const { return programs[kind]; }
  bool HasProgram(int kind) const { return programs[kind] != nullptr; }

  // Whether state objects for the key exist; when not, makes them from the sheet's values.
  bool GetStateObjects(int key, const PropertySheet* properties);
  // The ids of the properties the blend, depth, raster and stencil values refer to; those not among the
  // shader's own floats make the state depend on the global sheet. New ids are added to shaderList.
  void CollectUsedProperties(const PropertySheet& shaderProperties, std::vector<int>& shaderList);
  // Whether the device can blend as the first cache entry says (entry 0 must exist).
  bool IsBlendSupported() const;
  // Sets fog, programs, fixed-function lighting, material, colour and the state objects on the device.
  // Answers the channel bindings of the selected vertex sub-program, or null without one.
  const VertexChannelBindings* Apply(int key, const PropertySheet* properties, Shader* shader);

  BlendStateDesc BuildBlendDesc(const PropertySheet* properties) const;
  DepthStateDesc BuildDepthDesc(const PropertySheet* properties) const;
  RasterStateDesc BuildRasterDesc(const PropertySheet* properties) const;
  StencilStateDesc BuildStencilDesc(const PropertySheet* properties, int cullMode) const;

  const std::vector<StateObjectsEntry>& GetStateObjectEntries() const { return m_StateObjects; }
  const std::vector<int>& GetUsedProperties() const { return m_UsedProperties; }
  bool DependsOnGlobals() const { return m_DependsOnGlobals; }

  ValueRef alphaTestRef, shininess;
  ColorRef color, diffuse, ambient, specular, emission;
  ValueRef stencilRef;
  bool lighting = false;
  bool separateSpecular = false;
  ValueRef fogStart, fogEnd, fogDensity;
  ColorRef fogColor;
  int fogMode = 0;  // -1: the render settings' fog mode
  int colorMaterial = 0;
  std::array<Program*, kProgramKindCount> programs{};
  bool unsupported = false;

  ValueRef blendSrc, blendDst, blendSrcAlpha, blendDstAlpha, blendOp, blendOpAlpha, colorMask, alphaTestFunc,
      alphaToMask;
  ValueRef zWrite, zTest;
  ValueRef cull, offsetUnits, offsetFactor;
  ValueRef stencilReadMask, stencilWriteMask;
  StencilBlock stencilOps, stencilOpsFront, stencilOpsBack;

 private:
  std::vector<StateObjectsEntry> m_StateObjects;
  std::vector<int> m_UsedProperties;
  bool m_DependsOnGlobals = false;
};

// A value of the state resolved against a sheet, with the global sheet and the device's built-ins behind it.
float ResolveValue(const ValueRef& value, const PropertySheet* properties);
void ResolveColor(const ColorRef& color, const PropertySheet* properties, float out[4]);

// Hash of the current values of the given properties (the first word of each value), 0 for none.
uint32_t HashPropertyValues(const std::vector<int>& ids, const PropertySheet* properties);

// The render settings' fog mode that fog mode -1 stands for, and the render loop's stencil switch (off
// while it renders camera depth textures). The render loop installs them; without it fog is off and the
// switch on.
void SetGlobalFogModeSource(int (*source)());
void SetPassStencilEnabled(bool enabled);
bool PassStencilEnabled();

}  // namespace ShaderKit
