#include "Runtime/GfxDevice/Metal/MetalStateCache.h"

#include <cstring>
#include <optional>
#include <tuple>

#include "Runtime/Core/Log/Log.h"

mtl::BlendFactor ToMetalBlendFactor(int factor) {
  using F = mtl::BlendFactor;
  static constexpr F kFactors[] = {F::Zero,
                                   F::One,
                                   F::DestinationColor,
                                   F::SourceColor,
                                   F::OneMinusDestinationColor,
                                   F::SourceAlpha,
                                   F::OneMinusSourceColor,
                                   F::DestinationAlpha,
                                   F::OneMinusDestinationAlpha,
                                   F::SourceAlphaSaturated,
                                   F::OneMinusSourceAlpha};
  return factor >= 0 && factor <= kBlendOneMinusSrcAlpha ? kFactors[factor] : F::One;
}

mtl::BlendOperation ToMetalBlendOperation(int operation) {
  return operation >= kBlendOpAdd && operation <= kBlendOpMax ? static_cast<mtl::BlendOperation>(operation)
                                                              : mtl::BlendOperation::Add;
}

mtl::CompareFunction ToMetalCompareFunction(int function) {
  if (function <= kCompareDisabled || function > kCompareAlways) return mtl::CompareFunction::Always;
  return static_cast<mtl::CompareFunction>(function - kCompareNever);
}

mtl::StencilOperation ToMetalStencilOperation(int operation) {
  return operation >= kStencilOpKeep && operation <= kStencilOpDecrWrap
             ? static_cast<mtl::StencilOperation>(operation)
             : mtl::StencilOperation::Keep;
}

mtl::CullMode ToMetalCullMode(int mode) {
  return mode == kCullFront  ? mtl::CullMode::Front
         : mode == kCullBack ? mtl::CullMode::Back
                             : mtl::CullMode::None;
}

int ToMetalPrimitiveType(PrimitiveKind kind) {
  constexpr int kPoint = 0, kLine = 1, kLineStrip = 2, kTriangle = 3, kTriangleStrip = 4;
  switch (kind) {
    case kPrimitiveTriangleStrip:
      return kTriangleStrip;
    case kPrimitiveLines:
      return kLine;
    case kPrimitiveLineStrip:
      return kLineStrip;
    case kPrimitivePoints:
      return kPoint;
    default:
      return kTriangle;
  }
}

mtl::VertexFormat ToMetalVertexFormat(VertexChannelFormat format, int dimension) {
  using V = mtl::VertexFormat;
  if (dimension < 1 || dimension > 4) return V::Invalid;
  switch (format) {
    case kChannelFormatFloat:
      return static_cast<V>(static_cast<uint32_t>(V::Float) + static_cast<uint32_t>(dimension - 1));
    case kChannelFormatFloat16:
      return dimension == 1
                 ? V::Invalid
                 : static_cast<V>(static_cast<uint32_t>(V::Half2) + static_cast<uint32_t>(dimension - 2));
    case kChannelFormatColor:
      return V::UChar4Normalized;
    case kChannelFormatByte:
      return dimension == 1
                 ? V::Invalid
                 : static_cast<V>(static_cast<uint32_t>(V::UChar2) + static_cast<uint32_t>(dimension - 2));
  }
  return V::Invalid;
}

bool MetalBlendingNeeded(const BlendStateDesc& blend) {
  return !(blend.srcBlend == kBlendOne && blend.srcBlendAlpha == kBlendOne && blend.dstBlend == kBlendZero &&
           blend.dstBlendAlpha == kBlendZero && blend.blendOp == kBlendOpAdd &&
           blend.blendOpAlpha == kBlendOpAdd &&
           blend.renderTargetWriteMask == static_cast<int32_t>(mtl::kColorWriteMaskAll));
}

const std::shared_ptr<mtl::Function>& MetalProgramFunctions::ForFogMode(int mode) const {
  return byFogMode[mode >= 0 && mode < static_cast<int>(byFogMode.size()) ? mode : 0];
}

MetalPipelineKey::MetalPipelineKey() {
  // Padding takes part in the comparison.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

namespace {

mtl::RenderPipelineColorAttachmentDescriptor ColorAttachmentOf(uint32_t format,
                                                               const BlendStateObject* blend) {
  mtl::RenderPipelineColorAttachmentDescriptor attachment;
  attachment.pixelFormat = static_cast<mtl::PixelFormat>(format);
  if (blend == nullptr || format == 0) return attachment;
  const BlendStateDesc& desc = blend->desc;
  attachment.blendingEnabled = MetalBlendingNeeded(desc);
  // Without blending the write mask stays all channels: a state that only masks channels needs blending on.
  if (!attachment.blendingEnabled) return attachment;
  attachment.rgbBlendOperation = ToMetalBlendOperation(desc.blendOp);
  attachment.alphaBlendOperation = ToMetalBlendOperation(desc.blendOpAlpha);
  attachment.sourceRGBBlendFactor = ToMetalBlendFactor(desc.srcBlend);
  attachment.sourceAlphaBlendFactor = ToMetalBlendFactor(desc.srcBlendAlpha);
  attachment.destinationRGBBlendFactor = ToMetalBlendFactor(desc.dstBlend);
  attachment.destinationAlphaBlendFactor = ToMetalBlendFactor(desc.dstBlendAlpha);
  attachment.writeMask = static_cast<uint32_t>(desc.renderTargetWriteMask) & mtl::kColorWriteMaskAll;
  return attachment;
}

mtl::RenderPipelineDescriptor PipelineDescriptorOf(const MetalPipelineKey& key, int colorCount) {
  mtl::RenderPipelineDescriptor descriptor;
  descriptor.depthAttachmentPixelFormat = static_cast<mtl::PixelFormat>(key.depthFormat);
  descriptor.stencilAttachmentPixelFormat = static_cast<mtl::PixelFormat>(key.stencilFormat);
  descriptor.sampleCount = key.sampleCount;
  const int count = std::min(colorCount, mtl::RenderPipelineDescriptor::kMaxColorAttachments);
  for (int i = 0; i < count; ++i)
    descriptor.colorAttachments[static_cast<size_t>(i)] = ColorAttachmentOf(key.colorFormats[i], key.blend);
  if (key.vertexProgram != nullptr) descriptor.vertexFunction = key.vertexProgram->ForFogMode(key.fogMode);
  if (key.fragmentProgram != nullptr) {
    descriptor.fragmentFunction = key.fragmentProgram->ForFogMode(key.fogMode);
    descriptor.label = key.fragmentProgram->name;
  }
  if (key.vertexLayout != nullptr) descriptor.vertexDescriptor = key.vertexLayout->descriptor;
  return descriptor;
}

std::optional<mtl::StencilDescriptor> StencilDescriptorOf(int function, int fail, int depthFail, int pass,
                                                          const StencilStateDesc& desc) {
  if (function == kCompareDisabled) return std::nullopt;
  mtl::StencilDescriptor stencil;
  stencil.stencilCompareFunction = ToMetalCompareFunction(function);
  stencil.stencilFailureOperation = ToMetalStencilOperation(fail);
  stencil.depthFailureOperation = ToMetalStencilOperation(depthFail);
  stencil.depthStencilPassOperation = ToMetalStencilOperation(pass);
  stencil.readMask = desc.readMask;
  stencil.writeMask = desc.writeMask;
  return stencil;
}

}  // namespace

std::shared_ptr<mtl::RenderPipelineState> MetalPipelineCache::Get(const MetalPipelineKey& key, int colorCount,
                                                                  mtl::Device& device) {
  Bytes bytes;
  std::memcpy(bytes.bytes.data(), &key, sizeof(key));
  const auto found = m_States.find(bytes);
  if (found != m_States.end()) return found->second;
  mtl::Error error;
  std::shared_ptr<mtl::RenderPipelineState> state =
      device.NewRenderPipelineState(PipelineDescriptorOf(key, colorCount), &error);
  if (state == nullptr)
    PrintfConsole("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                  error.localizedFailureReason.c_str());
  m_States.emplace(bytes, state);
  return state;
}

bool MetalDepthStencilKey::operator<(const MetalDepthStencilKey& other) const {
  return std::tie(depth, stencil, invertProjection) <
         std::tie(other.depth, other.stencil, other.invertProjection);
}

std::shared_ptr<mtl::DepthStencilState> MetalDepthStencilCache::Get(const MetalDepthStencilKey& key,
                                                                    mtl::Device& device,
                                                                    bool systemAtLeast8_1) {
  const auto found = m_States.find(key);
  if (found != m_States.end()) return found->second;
  mtl::DepthStencilDescriptor descriptor;
  if (key.stencil != nullptr) {
    const StencilStateDesc& s = key.stencil->desc;
    descriptor.frontFaceStencil = StencilDescriptorOf(s.stencilFuncFront, s.stencilFailOpFront,
                                                      s.stencilZFailOpFront, s.stencilPassOpFront, s);
    descriptor.backFaceStencil = StencilDescriptorOf(s.stencilFuncBack, s.stencilFailOpBack,
                                                     s.stencilZFailOpBack, s.stencilPassOpBack, s);
    // Older systems picked the faces before the flip of an inverted projection.
    if (!systemAtLeast8_1 && key.invertProjection)
      std::swap(descriptor.frontFaceStencil, descriptor.backFaceStencil);
  }
  if (key.depth != nullptr) {
    descriptor.depthCompareFunction = ToMetalCompareFunction(key.depth->desc.depthFunc);
    descriptor.depthWriteEnabled = key.depth->desc.depthWrite;
  }
  descriptor.label = FormatString("DepthState_#%i", static_cast<int>(m_States.size()));
  std::shared_ptr<mtl::DepthStencilState> state = device.NewDepthStencilState(descriptor);
  m_States.emplace(key, state);
  return state;
}

void ApplyMetalRasterState(mtl::RenderCommandEncoder& encoder, const MetalRasterInputs& inputs) {
  if (inputs.raster == nullptr) return;
  const RasterStateDesc& desc = inputs.raster->desc;
  encoder.SetCullMode(ToMetalCullMode(desc.cullMode));
  const bool counterClockwise =
      desc.cullMode != kCullOff && (inputs.backface == inputs.userBackface) == inputs.invertProjection;
  encoder.SetFrontFacingWinding(counterClockwise ? mtl::Winding::CounterClockwise : mtl::Winding::Clockwise);
  encoder.SetDepthBias(static_cast<float>(desc.depthBias), desc.slopeScaledDepthBias, 0.0f);
  encoder.SetTriangleFillMode(inputs.wireframe ? mtl::TriangleFillMode::Lines : mtl::TriangleFillMode::Fill);
}
