// Vertex descriptors of the Metal device: mesh streams through a vertex input map, single interleaved
// streams of dynamic geometry, and the fixed immediate-mode vertex.
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace {

constexpr int kFirstNamedInput = 1;
constexpr int kFirstTexCoordInput = 5;
constexpr int kFirstGenericInput = 13;
constexpr int kTexCoordUnits = 8;
constexpr uint32_t kConstantColorStride = 16;
constexpr uint32_t kImmediateStride = 76;
constexpr uint32_t kImmediateNormalOffset = 12;
constexpr uint32_t kImmediateColorOffset = 24;
constexpr uint32_t kImmediateTexCoordOffset = 28;

void ReadConstantColor(MetalVertexLayout& layout, uint32_t attribute) {
  layout.descriptor->attributes[attribute] = {mtl::VertexFormat::Float4, 0, kMetalConstantColorBuffer};
  layout.descriptor->layouts[kMetalConstantColorBuffer] = {kConstantColorStride,
                                                           mtl::VertexStepFunction::Constant, 0};
  layout.readsConstantColor = true;
}

bool HasNamedInput(const VertexChannelBindings& channels) {
  for (int target = kFirstNamedInput; target < kFirstGenericInput; ++target)
    if (channels.GetSourceForTarget(target) < kMeshChannelCount) return true;
  return false;
}

// The channel an input reads: tex-gen replaces a texture coordinate by the position or the normal.
int ChannelOfInput(const VertexChannelBindings& channels, int target, bool named, MetalTexGenMasks texGen) {
  if (named && target >= kFirstTexCoordInput) {
    const uint32_t unitBit = 1u << (target - kFirstTexCoordInput);
    if ((texGen.position & unitBit) != 0) return kMeshChannelVertex;
    if ((texGen.normal & unitBit) != 0) return kMeshChannelNormal;
  }
  return channels.GetSourceForTarget(target);
}

}  // namespace

MetalVertexLayout BuildMetalVertexLayout(const VertexChannelBindings& channels,
                                         const MetalStreamLayout& streams, uint32_t strideWord,
                                         MetalTexGenMasks texGen) {
  MetalVertexLayout layout{std::make_shared<mtl::VertexDescriptor>()};
  const bool named = HasNamedInput(channels);
  const int first = named ? kFirstNamedInput : kFirstGenericInput;
  const int end = named ? kFirstTexCoordInput + kTexCoordUnits : VertexChannelBindings::kTargetCount;
  uint32_t attribute = 0;
  uint32_t usedStreams = 0;
  for (int target = first; target < end; ++target) {
    const int channel = ChannelOfInput(channels, target, named, texGen);
    const bool bound = channel < kMeshChannelCount || channels.IsTargetBound(target);
    if (!bound) continue;
    if (!named) attribute = static_cast<uint32_t>(target - kFirstGenericInput);
    if (channel >= kMeshChannelCount || !streams[static_cast<size_t>(channel)].IsValid()) {
      ReadConstantColor(layout, attribute++);
      continue;
    }
    const ChannelInfo& info = streams[static_cast<size_t>(channel)];
    layout.descriptor->attributes[attribute++] = {
        ToMetalVertexFormat(static_cast<VertexChannelFormat>(info.format), info.dimension), info.offset,
        static_cast<uint32_t>(info.stream + 1)};
    usedStreams |= 1u << info.stream;
  }
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream) {
    const uint32_t stride = (strideWord >> (8 * stream)) & 0xFF;
    if (stride != 0 && (usedStreams & (1u << stream)) != 0)
      layout.descriptor->layouts[stream + 1] = {stride, mtl::VertexStepFunction::PerVertex, 1};
  }
  return layout;
}

MetalStreamLayout MetalInterleavedLayout(uint32_t channelMask, uint32_t& strideWord) {
  MetalStreamLayout streams{};
  uint32_t offset = 0;
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    if ((channelMask & (1u << channel)) == 0) continue;
    ChannelInfo& info = streams[static_cast<size_t>(channel)];
    info.stream = 0;
    info.offset = static_cast<uint8_t>(offset);
    info.format = static_cast<uint8_t>(GetDefaultChannelFormat(channel));
    info.dimension = static_cast<uint8_t>(GetDefaultChannelDimension(channel));
    offset += static_cast<uint32_t>(GetDefaultChannelSize(channel));
  }
  strideWord = offset;
  return streams;
}

MetalVertexLayout BuildMetalImmediateLayout(int unitCount, uint32_t inputFlags, MetalTexGenMasks texGen) {
  MetalVertexLayout layout{std::make_shared<mtl::VertexDescriptor>()};
  auto& attributes = layout.descriptor->attributes;
  uint32_t attribute = 0;
  constexpr uint32_t kBuffer = 1;
  if ((inputFlags & kImmediatePosition) != 0)
    attributes[attribute++] = {mtl::VertexFormat::Float3, 0, kBuffer};
  if ((inputFlags & kImmediateNormal) != 0)
    attributes[attribute++] = {mtl::VertexFormat::Float3, kImmediateNormalOffset, kBuffer};
  if ((inputFlags & kImmediateColor) != 0)
    attributes[attribute++] = {mtl::VertexFormat::UChar4Normalized, kImmediateColorOffset, kBuffer};
  // The vertex holds four units; more units than that would read past it.
  for (int unit = 0; unit < kMetalImmediateTexCoordUnits; ++unit) {
    const uint32_t unitBit = 1u << unit;
    const bool asked = ((texGen.position | texGen.normal) & unitBit) != 0 ||
                       (inputFlags & (kImmediateTexCoord0 << unit)) != 0;
    const bool wanted = unitCount < 1 ? unit < 2 && asked : unit < unitCount;
    if (!wanted) continue;
    uint32_t offset = kImmediateTexCoordOffset + 12 * static_cast<uint32_t>(unit);
    if ((texGen.position & unitBit) != 0)
      offset = 0;
    else if ((texGen.normal & unitBit) != 0)
      offset = kImmediateNormalOffset;
    attributes[attribute++] = {mtl::VertexFormat::Float3, offset, kBuffer};
  }
  layout.descriptor->layouts[kBuffer] = {kImmediateStride, mtl::VertexStepFunction::PerVertex, 1};
  if ((inputFlags & kImmediateNoColor) != 0) ReadConstantColor(layout, attribute);
  return layout;
}
