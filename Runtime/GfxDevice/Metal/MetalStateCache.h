#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Platform/Metal/MetalRecording.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The Metal device's immutable state: engine render-state values translated to Metal's, and the caches of
// pipeline and depth-stencil states keyed by everything that shapes them. Metal has no global render state,
// so every draw looks its states up here; a key is made once and kept for the device's life.

mtl::BlendFactor ToMetalBlendFactor(int factor);
// Logical operations (5-20) have no Metal counterpart and blend as add.
mtl::BlendOperation ToMetalBlendOperation(int operation);
// Disabled (0) compares as always.
mtl::CompareFunction ToMetalCompareFunction(int function);
mtl::StencilOperation ToMetalStencilOperation(int operation);
mtl::CullMode ToMetalCullMode(int mode);
// Quads are drawn as indexed triangles. Answers the kit's primitive numbers (0 points, 1 lines, 2 line
// strips, 3 triangles, 4 triangle strips).
int ToMetalPrimitiveType(PrimitiveKind kind);
// Invalid for half or byte channels of one component.
mtl::VertexFormat ToMetalVertexFormat(VertexChannelFormat format, int dimension);
// Whether a blend state needs blending: anything but one/zero, add, all channels written.
bool MetalBlendingNeeded(const BlendStateDesc& blend);

// The functions of one compiled program, one per fog mode (0 none, 1 linear, 2 exp, 3 exp2), and its name.
struct MetalProgramFunctions {
  std::array<std::shared_ptr<mtl::Function>, 4> byFogMode;
  std::string name;
  const std::shared_ptr<mtl::Function>& ForFogMode(int mode) const;
};

// A vertex layout the draw reads through: its descriptor.
struct MetalVertexLayout {
  std::shared_ptr<mtl::VertexDescriptor> descriptor;
};

// Everything that decides a pipeline state, compared as raw bytes: build it zero-filled (the constructor
// does), then set the fields.
struct MetalPipelineKey {
  MetalPipelineKey();
  const MetalProgramFunctions* vertexProgram;
  const MetalProgramFunctions* fragmentProgram;
  const MetalVertexLayout* vertexLayout;
  const BlendStateObject* blend;
  uint32_t colorFormats[4];  // 0 for a dummy target or one past the colour count
  uint32_t depthFormat;
  uint32_t stencilFormat;
  int32_t fogMode;
  uint32_t sampleCount;
  uint8_t depthWrite;
  uint8_t hasStencil;
};

class MetalPipelineCache {
 public:
  // The pipeline state of the key, made on first use for the first `colorCount` colour targets. A state
  // the device refuses is printed once and kept as null, so a failing combination is not tried again.
  std::shared_ptr<mtl::RenderPipelineState> Get(const MetalPipelineKey& key, int colorCount,
                                                mtl::Device& device);
  size_t Size() const { return m_States.size(); }

 private:
  struct Bytes {
    std::array<unsigned char, sizeof(MetalPipelineKey)> bytes;
    bool operator<(const Bytes& other) const { return bytes < other.bytes; }
  };
  std::map<Bytes, std::shared_ptr<mtl::RenderPipelineState>> m_States;
};

struct MetalDepthStencilKey {
  const DepthStateObject* depth = nullptr;
  const StencilStateObject* stencil = nullptr;
  bool invertProjection = false;
  bool operator<(const MetalDepthStencilKey& other) const;
};

class MetalDepthStencilCache {
 public:
  // The depth-stencil state of the key, made on first use and labelled by its place in the cache. Systems
  // before 8.1 take front and back stencil swapped while the projection is inverted.
  std::shared_ptr<mtl::DepthStencilState> Get(const MetalDepthStencilKey& key, mtl::Device& device,
                                              bool systemAtLeast8_1);
  size_t Size() const { return m_States.size(); }

 private:
  std::map<MetalDepthStencilKey, std::shared_ptr<mtl::DepthStencilState>> m_States;
};

// What decides the rasteriser: the raster object and the three flags that together give the winding.
struct MetalRasterInputs {
  const RasterStateObject* raster = nullptr;
  bool backface = false;
  bool userBackface = false;
  bool invertProjection = false;
  bool wireframe = false;
};
// Sends cull mode, winding, depth bias and fill mode; nothing without a raster object.
void ApplyMetalRasterState(mtl::RenderCommandEncoder& encoder, const MetalRasterInputs& inputs);
