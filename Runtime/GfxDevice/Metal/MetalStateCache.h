#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Platform/Metal/MetalRecording.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"

struct VertexChannelBindings;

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

// A vertex layout the draw reads through: its descriptor, and whether some input the mesh lacks reads the
// constant (1, 1, 1, 1) buffer.
struct MetalVertexLayout {
  std::shared_ptr<mtl::VertexDescriptor> descriptor;
  bool readsConstantColor = false;
};

// Where each mesh channel sits in the vertex streams (dimension 0: absent).
using MetalStreamLayout = std::array<ChannelInfo, kMeshChannelCount>;
// Vertex buffer indices: stream s reads buffer s + 1; 5 holds the constant colour, 6 the fog record.
inline constexpr int kMetalConstantColorBuffer = 5;
// Which texture units' coordinates tex-gen makes from the position or the normal (bit n = unit n).
struct MetalTexGenMasks {
  uint32_t position = 0;
  uint32_t normal = 0;
};

// The descriptor of a draw through a vertex input map. The map's named inputs (targets 1-12: position,
// colour, normal, a spare, then texture coordinates of units 0-7) take attribute numbers in order; a map
// without any named input reads its generic inputs (targets 13-27) at attribute target - 13. A bound input
// the streams lack reads the constant colour buffer.
MetalVertexLayout BuildMetalVertexLayout(const VertexChannelBindings& channels,
                                         const MetalStreamLayout& streams, uint32_t strideWord,
                                         MetalTexGenMasks texGen);
// One interleaved stream 0 holding the channels of the mask in channel order, at their default sizes; the
// summed stride comes back in strideWord.
MetalStreamLayout MetalInterleavedLayout(uint32_t channelMask, uint32_t& strideWord);
// Immediate-mode input flags: position, normal, colour, texture coordinates 0 and 1, and "no colour given".
enum MetalImmediateInput : uint32_t {
  kImmediatePosition = 1,
  kImmediateNormal = 2,
  kImmediateColor = 4,
  kImmediateTexCoord0 = 8,
  kImmediateTexCoord1 = 16,
  kImmediateNoColor = 32
};
// The immediate vertex carries texture coordinates of four units.
inline constexpr int kMetalImmediateTexCoordUnits = 4;
// The descriptor of the 76-byte immediate vertex in buffer 1.
MetalVertexLayout BuildMetalImmediateLayout(int unitCount, uint32_t inputFlags, MetalTexGenMasks texGen);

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
