#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Metal/MetalDisplay.h"
#include "Runtime/Core/Kernels/MatrixKernels.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/HalfConversion.h"
#include "Runtime/Core/Memory/AllocationRegistry.h"
#include "Runtime/GfxDevice/GfxAllocationKeys.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Internal/StateObjectCache.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Shaders/Core/BuiltinShaderParams.h"

namespace {

constexpr int kMaxColorTargets = 4;

RenderSurfaceMetal* AsMetal(RenderSurfaceHandle surface) {
  return static_cast<RenderSurfaceMetal*>(surface);
}

constexpr size_t kFogBufferBytes = 0x8000;
constexpr size_t kFogRecordBytes = 32;

std::shared_ptr<mtl::Buffer> NewFogBuffer(const mtl::Device& device) {
  std::shared_ptr<mtl::Buffer> buffer = device.NewBuffer(kFogBufferBytes);
  buffer->label = "FogConstantBuffer";
  return buffer;
}

const HalfConversionTable& HalfTable() {
  static const HalfConversionTable table = [] {
    HalfConversionTable built;
    built.Init();
    return built;
  }();
  return table;
}

Vector4f ToVector(const float value[4]) {
  return Vector4f(value[0], value[1], value[2], value[3]);
}

}  // namespace

// Render-texture format → pixel format; the sRGB flag changes only 0, 7, 16 and 20. Formats without a Metal
// counterpart (1, 3, 10) and unknown ones are invalid, which makes no texture.
mtl::PixelFormat RenderTextureFormatToMetal(int format, bool sRGB) {
  using mtl::PixelFormat;
  static constexpr PixelFormat kFormats[DeviceCaps::kRenderTextureFormatCount] = {
      PixelFormat::BGRA8Unorm,   PixelFormat::Invalid,     PixelFormat::RGBA16Float,
      PixelFormat::Invalid,      PixelFormat::B5G6R5Unorm, PixelFormat::ABGR4Unorm,
      PixelFormat::A1BGR5Unorm,  PixelFormat::RGBA8Unorm,  PixelFormat::RGB10A2Unorm,
      PixelFormat::RG11B10Float, PixelFormat::Invalid,     PixelFormat::RGBA32Float,
      PixelFormat::RG32Float,    PixelFormat::RG16Float,   PixelFormat::R32Float,
      PixelFormat::R16Float,     PixelFormat::R8Unorm,     PixelFormat::RGBA32Uint,
      PixelFormat::RG32Uint,     PixelFormat::R32Uint,     PixelFormat::BGRA8Unorm};
  if (format < 0 || format >= DeviceCaps::kRenderTextureFormatCount) return PixelFormat::Invalid;
  if (sRGB) {
    switch (format) {
      case 0:
      case 20:
        return PixelFormat::BGRA8Unorm_sRGB;
      case 7:
        return PixelFormat::RGBA8Unorm_sRGB;
      case 16:
        return PixelFormat::R8Unorm_sRGB;
    }
  }
  return kFormats[format];
}

namespace {

mtl::LoadAction LoadActionOf(bool clear, const RenderSurfaceMetal& surface) {
  constexpr int kContentsNotNeeded = 2;
  if (clear) return mtl::LoadAction::Clear;
  return surface.loadAction == kContentsNotNeeded ? mtl::LoadAction::DontCare : mtl::LoadAction::Load;
}

// A surface record as the display or a render texture describes it; dummies have no storage.
RenderSurfaceMetal* NewSurfaceRecord(bool color, GfxTextureId texture, int width, int height, int samples,
                                     uint32_t flags) {
  auto* surface = new RenderSurfaceMetal();
  surface->colorSurface = color;
  surface->width = width;
  surface->height = height;
  surface->flags = flags;
  if ((flags & RenderSurfaceMetal::kDummy) != 0) return surface;
  surface->samples = std::clamp(samples, 1, 4);
  surface->textureID = texture;
  return surface;
}

mtl::TextureDescriptor SurfaceTextureDescriptor(const RenderSurfaceMetal& surface, TextureDimension dimension,
                                                mtl::PixelFormat format) {
  mtl::TextureDescriptor descriptor;
  descriptor.pixelFormat = format;
  descriptor.width = surface.width;
  descriptor.height = surface.height;
  descriptor.sampleCount = std::min(surface.samples, 4);
  descriptor.textureType = dimension == TextureDimension::DimCube ? mtl::TextureType::TypeCube
                           : surface.samples < 2                  ? mtl::TextureType::Type2D
                                                                  : mtl::TextureType::Type2DMultisample;
  const bool mipmapped = (surface.flags & RenderSurfaceBase::kMipMaps) != 0;
  descriptor.mipmapLevelCount =
      mipmapped ? std::max(CalculateMipMapCount(surface.width, surface.height, 1), 1) : 1;
  return descriptor;
}

}  // namespace

struct GfxDeviceMetal::StateObjects {
  StateObjectCache<BlendStateDesc, BlendStateObject> blend;
  StateObjectCache<DepthStateDesc, DepthStateObject> depth;
  StateObjectCache<StencilStateDesc, StencilStateObject> stencil;
  StateObjectCache<RasterStateDesc, RasterStateObject> raster;
};

void InitMetalCaps(DeviceCaps& caps, const mtl::Device& device) {
  PrintfConsole("Initializing Metal device caps\n");
  caps.shaderCaps = 30;
  caps.videoMemoryMB = 128.0f;
  caps.maxLights = 8;
  caps.maxAnisoLevel = 16;
  caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = 16;
  caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
  caps.maxMRTs = kMaxColorTargets;
  caps.hasAnisoFilter = caps.hasMipLevelBias = caps.hasMipMaxLevel = true;
  caps.vendorID = caps.rendererID = 0;
  caps.npot = caps.npotRT = 2;
  caps.hasSRGB = true;
  caps.hasNativeDepthTexture = caps.hasShadowSamplers = caps.hasPackedDepthStencil = true;
  caps.hasDepthStencilTexture = caps.hasHalfFloatVertex = true;
  // What Metal does without asking: blending of every kind, render textures with MSAA, separate alpha.
  caps.hasBlendMinMax = caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = true;
  caps.hasViewportLimitedClear = false;
  caps.hasRenderToTexture = caps.hasMSAA = caps.hasRenderToTextureMSAA = caps.supports3DTextures = true;
  caps.hasTwoSidedStencil = true;
  caps.supportsRenderToCubemap = caps.supportsRenderTo3DTexture = caps.supportsMipMappedRenderTextures = true;
  caps.filtersAllRenderTextureFormats = true;
  caps.maxSamples = 4;
  std::fill(std::begin(caps.supportsTextureFormat), std::end(caps.supportsTextureFormat), false);
  for (int format : {14, 30, 31, 32, 33, 41, 42, 43, 44, 45, 46, 47})
    caps.supportsTextureFormat[format] = true;
  for (int format = 0; format < DeviceCaps::kRenderTextureFormatCount; ++format)
    caps.supportsRenderTextureFormat[format] = format != 7 && format != 9 && format != 10;
  caps.rendererString = device.Name();
  caps.vendorString = "Apple";
  caps.versionString = caps.driverString = caps.driverVersionString = "Metal";
}

GfxDevice* CreateMetalGfxDevice() {
  MetalDisplay* display = GetMetalDisplay();
  const int width = display != nullptr ? display->width : 0,
            height = display != nullptr ? display->height : 0;
  PrintfConsole("Init: screen size %ix%i\n", width, height);
  if (display == nullptr || display->device == nullptr) return nullptr;
  InitMetalCaps(GetDeviceCaps(), *display->device);
  RegisterGpuProgramCreator(kGpuProgramMetal, &CreateGpuProgramMetal);
  return new GfxDeviceMetal(display->device);
}

GfxDeviceMetal::GfxDeviceMetal(std::shared_ptr<mtl::Device> device)
    : m_Device(std::move(device)), m_StateObjects(std::make_unique<StateObjects>()) {
  m_World.SetIdentity();
  m_Projection.SetIdentity();
  m_DeviceProjection.SetIdentity();
  m_WorldView.SetIdentity();
  m_BackBufferColorRecord.backBuffer = m_BackBufferDepthRecord.backBuffer = true;
  m_BackBufferColorRecord.colorSurface = true;
  m_BackBufferDepthRecord.colorSurface = false;
  SetBackBufferColorSurface(&m_BackBufferColorRecord);
  SetBackBufferDepthSurface(&m_BackBufferDepthRecord);
  OnCreate();
  InvalidateState();
  ResetFrameStats();
  m_Renderer = kRendererMetal;
  // Metal's clip space: targets are not flipped like the screen, depth runs 0..1.
  m_UsesOpenGLClipSpace = false;
  m_Constants = std::make_unique<MetalConstantRing>(*m_Device);
  m_Constants->NewFrame(0);
  constexpr float kOnes[4] = {1, 1, 1, 1};
  m_ConstantColor = m_Device->NewBuffer(kOnes, sizeof(kOnes));
  m_FogBuffer = NewFogBuffer(*m_Device);
  m_LastFog.fill(-1.0f);  // the first EnableFog writes
}

GfxDeviceMetal::~GfxDeviceMetal() {
  // Textures never deleted leave the memory statistics with the device.
  for (const auto& [texture, record] : m_Textures)
    if (record.countsMemory) UnregisterAllocation(GfxAllocationKey(texture));
}

// --- Frames and passes ---

void GfxDeviceMetal::EnsureCommandBuffer() {
  if (m_CommandBuffer != nullptr) return;
  MetalDisplay* display = GetMetalDisplay();
  if (display != nullptr && display->commandQueue != nullptr)
    m_CommandBuffer = display->commandQueue->NewCommandBuffer();
}

void GfxDeviceMetal::StartFrame(RenderSurfaceHandle color, RenderSurfaceHandle depth, int frameIndex) {
  EnsureCommandBuffer();
  SetBackBuffer(color, depth);
  constexpr int kContentsNotNeeded = 2;
  m_BackBufferColorRecord.loadAction = m_BackBufferDepthRecord.loadAction = kContentsNotNeeded;
  RenderSurfaceHandle colors[1] = {&m_BackBufferColorRecord};
  SetRenderTargets(1, colors, &m_BackBufferDepthRecord, 0, 0);
  NewFrame(frameIndex);
}

void GfxDeviceMetal::NewFrame(int frameIndex) {
  m_AnnouncedFrame = frameIndex;
  m_Constants->SetCompletedFrame(GetCompletedFrame());
  m_Constants->NewFrame(frameIndex);
  m_UploadRing.Select(frameIndex, GetCompletedFrame());
  GetMetalDynamicVBO().Select(frameIndex, GetCompletedFrame());
}

void GfxDeviceMetal::SetBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth) {
  // The records keep their identity (the base's back-buffer handles point at them) and take the display's
  // surface values; only the back-buffer and colour roles stay the device's.
  const auto copy = [](RenderSurfaceMetal& record, RenderSurfaceHandle surface, bool colorRole) {
    if (surface != nullptr) record = *AsMetal(surface);
    record.backBuffer = true;
    record.colorSurface = colorRole;
  };
  copy(m_BackBufferColorRecord, color, true);
  copy(m_BackBufferDepthRecord, depth, false);
}

void GfxDeviceMetal::SetTargetRecord(RenderSurfaceHandle color, RenderSurfaceHandle depth) {
  TargetRecord record;
  record.colorCount = 1;
  record.colors[0] = AsMetal(color);
  record.depth = AsMetal(depth);
  StoreTargetRecord(record);
}

void GfxDeviceMetal::StoreTargetRecord(const TargetRecord& record) {
  EndRenderPass();
  m_Targets = record;
  m_PassState = kTargetsSet;
  const RenderSurfaceMetal* color = m_Targets.colors[0];
  const int shift = std::min(m_Targets.mipLevel, 31);
  const int width = color != nullptr ? color->width >> shift : 0;
  const int height = color != nullptr ? color->height >> shift : 0;
  m_Viewport[0] = m_Viewport[1] = m_Scissor[0] = m_Scissor[1] = 0;
  m_Viewport[2] = m_Scissor[2] = width;
  m_Viewport[3] = m_Scissor[3] = height;
}

void GfxDeviceMetal::BeginRenderPass(uint32_t clearFlags, const float color[4], float depth, int stencil) {
  EnsureCommandBuffer();
  if (m_CommandBuffer == nullptr || m_PassState == kPassEnded) return;
  mtl::RenderPassDescriptor pass;
  for (int i = 0; i < m_Targets.colorCount; ++i) {
    RenderSurfaceMetal* surface = m_Targets.colors[static_cast<size_t>(i)];
    if (surface == nullptr || surface->texture == nullptr) continue;
    mtl::RenderPassColorAttachmentDescriptor attachment;
    attachment.texture = surface->texture;
    attachment.slice = m_Targets.face;
    attachment.level = m_Targets.mipLevel;
    attachment.clearColor = {color[0], color[1], color[2], color[3]};
    attachment.loadAction = LoadActionOf((clearFlags & kClearColor) != 0, *surface);
    if (surface->storeHint == 1) {
      attachment.storeAction = mtl::StoreAction::DontCare;
    } else if (surface->samples < 2) {
      attachment.storeAction = mtl::StoreAction::Store;
    } else {
      attachment.storeAction = mtl::StoreAction::MultisampleResolve;
      attachment.resolveTexture = surface->secondTexture;
    }
    pass.colorAttachments[static_cast<size_t>(i)] = attachment;
    surface->ResetHints();
  }
  if (RenderSurfaceMetal* surface = m_Targets.depth; surface != nullptr) {
    const mtl::StoreAction store = surface->storeHint == 1 || surface->samples > 1
                                       ? mtl::StoreAction::DontCare
                                       : mtl::StoreAction::Store;
    if (surface->texture != nullptr) {
      mtl::RenderPassDepthAttachmentDescriptor attachment;
      attachment.texture = surface->texture;
      attachment.slice = m_Targets.face;
      attachment.clearDepth = depth;
      attachment.loadAction = LoadActionOf((clearFlags & kClearDepth) != 0, *surface);
      attachment.storeAction = store;
      pass.depthAttachment = attachment;
    }
    if (surface->secondTexture != nullptr) {
      mtl::RenderPassStencilAttachmentDescriptor attachment;
      attachment.texture = surface->secondTexture;
      attachment.slice = m_Targets.face;
      attachment.clearStencil = static_cast<uint32_t>(stencil);
      attachment.loadAction = LoadActionOf((clearFlags & kClearStencil) != 0, *surface);
      attachment.storeAction = store;
      pass.stencilAttachment = attachment;
    }
    surface->ResetHints();
  }
  m_Encoder = m_CommandBuffer->RenderCommandEncoderWithDescriptor(pass);
  m_PassState = kPassOpen;
  m_EncoderPipeline = nullptr;
  m_DepthStencilDirty = m_RasterDirty = true;
  ForgetVertexStreams();
  ApplyViewport();
  ApplyScissor();
}

void GfxDeviceMetal::EndRenderPass() {
  if (m_PassState != kPassOpen) return;
  m_Encoder->EndEncoding();
  m_Encoder.reset();
  m_EncoderPipeline = nullptr;
  GenerateMipsOfColorTarget();
  // The targets go with the pass: nothing clears or draws until a new target record is stored.
  m_Targets.colors[0] = nullptr;
  m_Targets.depth = nullptr;
  m_PassState = kPassEnded;
}

void GfxDeviceMetal::GenerateMipsOfColorTarget() {
  RenderSurfaceMetal* color = m_Targets.colors[0];
  constexpr uint32_t kGeneratedMips = RenderSurfaceBase::kMipMaps | RenderSurfaceBase::kAutoGenerateMips;
  if (color == nullptr || color->texture == nullptr || (color->flags & kGeneratedMips) != kGeneratedMips)
    return;
  std::shared_ptr<mtl::BlitCommandEncoder> blit = m_CommandBuffer->NewBlitCommandEncoder();
  blit->GenerateMipmapsForTexture(color->texture);
  blit->EndEncoding();
}

void GfxDeviceMetal::EnsureRenderPass() {
  if (m_PassState == kPassOpen) return;
  constexpr float kBlack[4] = {0, 0, 0, 0};
  BeginRenderPass(0, kBlack, 1.0f, 0);
}

std::shared_ptr<mtl::CommandBuffer> GfxDeviceMetal::TakeCommandBuffer() {
  return std::move(m_CommandBuffer);
}

void GfxDeviceMetal::BeginFrame() {
  // The drawable is requested once per announced frame, and only when the frame draws.
  if (m_AnnouncedFrame != m_DrawableFrame) {
    MetalDisplay* display = GetMetalDisplay();
    if (display != nullptr && display->startFrameRendering) display->startFrameRendering();
    m_DrawableFrame = m_AnnouncedFrame;
  }
  m_InsideFrame = true;
  EnsureCommandBuffer();
}

void GfxDeviceMetal::PresentFrame() {
  EndRenderPass();
  InvalidateState();
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) {
  if (m_PassState == kTargetsSet) {
    // Clearing costs nothing but the load actions of the pass it begins.
    BeginRenderPass(clearFlags, color, depth, stencil);
    return;
  }
  if (m_PassState != kPassOpen) return;
  // Mid-pass: ending the pass would store and reload the targets; a quad clears inside it.
  ClearWithQuad(clearFlags, color, depth);
}

// --- Render targets ---

void GfxDeviceMetal::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      int mipLevel, int face) {
  TargetRecord record;
  record.colorCount = std::clamp(count, 0, kMaxColorTargets);
  for (int i = 0; i < record.colorCount; ++i)
    record.colors[static_cast<size_t>(i)] = AsMetal(colors[i]);
  record.depth = AsMetal(depth);
  record.mipLevel = mipLevel;
  record.face = std::clamp(face, 0, 5);
  if (record == m_Targets) return;
  ++m_RenderTargetChanges;
  InvalidateState();  // a new encoder has no bindings
  StoreTargetRecord(record);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) {
  return index >= 0 && index < kMaxColorTargets ? m_Targets.colors[static_cast<size_t>(index)] : nullptr;
}

int GfxDeviceMetal::GetCurrentTargetWidth() const {
  return m_Targets.colors[0] != nullptr ? m_Targets.colors[0]->width : 0;
}

int GfxDeviceMetal::GetCurrentTargetHeight() const {
  return m_Targets.colors[0] != nullptr ? m_Targets.colors[0]->height : 0;
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(GfxTextureId texture, int width, int height,
                                                             int samples, int, TextureDimension dimension,
                                                             int format, uint32_t flags) {
  RenderSurfaceMetal* surface = NewSurfaceRecord(true, texture, width, height, samples, flags);
  if ((flags & RenderSurfaceMetal::kDummy) != 0) return surface;
  const mtl::TextureDescriptor descriptor = SurfaceTextureDescriptor(
      *surface, dimension, RenderTextureFormatToMetal(format, (flags & RenderSurfaceBase::kSRGB) != 0));
  surface->texture = m_Device->NewTexture(descriptor);
  if (surface->samples > 1) {
    mtl::TextureDescriptor resolve = descriptor;
    resolve.sampleCount = 1;
    resolve.textureType = mtl::TextureType::Type2D;
    surface->secondTexture = m_Device->NewTexture(resolve);
  }
  if (texture != 0 && surface->texture != nullptr) SetTextureForID(texture, surface->texture, true);
  return surface;
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(GfxTextureId texture, int width, int height,
                                                             int samples, int, int depthFormat,
                                                             uint32_t flags) {
  RenderSurfaceMetal* surface = NewSurfaceRecord(false, texture, width, height, samples, flags);
  if ((flags & RenderSurfaceMetal::kDummy) != 0 || depthFormat == 0) return surface;
  mtl::TextureDescriptor descriptor =
      SurfaceTextureDescriptor(*surface, TextureDimension::Dim2D, mtl::PixelFormat::Depth32Float);
  surface->texture = m_Device->NewTexture(descriptor);
  if (texture != 0 && surface->texture != nullptr) SetTextureForID(texture, surface->texture, true);
  constexpr int kDepthWithStencil = 2;
  if (depthFormat == kDepthWithStencil) {
    descriptor.pixelFormat = mtl::PixelFormat::Stencil8;
    surface->secondTexture = m_Device->NewTexture(descriptor);
  }
  return surface;
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle& surface) {
  if (surface == nullptr || surface->backBuffer) return;
  RenderSurfaceMetal* metal = AsMetal(surface);
  // A destroyed surface must not stay a target the next pass would use.
  for (RenderSurfaceMetal*& target : m_Targets.colors)
    if (target == metal) target = nullptr;
  if (m_Targets.depth == metal) m_Targets.depth = nullptr;
  if (metal->textureID != 0) DeleteTexture(metal->textureID);
  delete metal;
  surface = nullptr;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) {
  if (source == nullptr || destination == nullptr) return;
  // The pass's store action resolved already: the destination takes the resolved texture.
  RenderSurfaceMetal* resolved = AsMetal(destination);
  resolved->texture = AsMetal(source)->secondTexture;
  if (resolved->textureID != 0 && resolved->texture != nullptr)
    SetTextureForID(resolved->textureID, resolved->texture, true);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& surface) {
  constexpr int kContentsNotNeeded = 2;
  if (surface != nullptr) surface->loadAction = kContentsNotNeeded;
}

// --- Render state ---

void GfxDeviceMetal::InvalidateState() {
  m_Blend = nullptr;
  m_Raster = nullptr;
  m_Depth = nullptr;
  m_Stencil = nullptr;
  m_RasterDirty = m_DepthStencilDirty = true;
  m_EncoderPipeline = nullptr;
  m_StencilRef = -1;
  for (auto& stage : m_BoundTextures)
    stage.fill(-1);
  ForgetVertexStreams();
  m_Immediate.clear();
}

const BlendStateObject* GfxDeviceMetal::CreateBlendState(const BlendStateDesc& desc) {
  return &m_StateObjects->blend.FindOrCreate(desc, [](BlendStateObject&) {});
}

const DepthStateObject* GfxDeviceMetal::CreateDepthState(const DepthStateDesc& desc) {
  return &m_StateObjects->depth.FindOrCreate(desc, [](DepthStateObject&) {});
}

const StencilStateObject* GfxDeviceMetal::CreateStencilState(const StencilStateDesc& desc) {
  return &m_StateObjects->stencil.FindOrCreate(desc, [](StencilStateObject&) {});
}

const RasterStateObject* GfxDeviceMetal::CreateRasterState(const RasterStateDesc& desc) {
  return &m_StateObjects->raster.FindOrCreate(desc, [](RasterStateObject&) {});
}

void GfxDeviceMetal::SetBlendState(const BlendStateObject* state, float alphaRef) {
  // No dirty flag: the blend state is part of every draw's pipeline key.
  m_Blend = state;
  m_BuiltinParamValues.SetVectorParam(kShaderVecAlphaTestReference,
                                      Vector4f(alphaRef, alphaRef, alphaRef, alphaRef));
}

void GfxDeviceMetal::SetRasterState(const RasterStateObject* state) {
  if (state == m_Raster) return;
  m_Raster = state;
  m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DepthStateObject* state) {
  if (state == m_Depth) return;
  m_Depth = state;
  m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const StencilStateObject* state, int stencilRef) {
  if (state == m_Stencil && stencilRef == m_StencilRef) return;
  m_Stencil = state;
  m_StencilRef = stencilRef;
  m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable) {
  if (enable == m_InvertProjection) return;
  GfxDevice::SetInvertProjectionMatrix(enable);
  // The flag takes part in the winding, the depth-stencil key and the device projection.
  SetProjectionMatrix(m_Projection);
  m_RasterDirty = m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable) {
  if (enable == m_UserBackface) return;
  m_UserBackface = enable;
  m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wire) {
  m_Wireframe = wire;
  m_RasterDirty = true;
}

void GfxDeviceMetal::SetNormalizationAndBackface(int normalizationMode, bool backface) {
  m_NormalizationMode = normalizationMode;
  if (backface == m_Backface) return;
  m_Backface = backface;
  m_RasterDirty = true;
}

void GfxDeviceMetal::SetShadersThreadable(const void* channels, GpuProgram* const programs[6],
                                          const GpuParamTable* const[6], const uint8_t* const[6]) {
  if (channels != nullptr)
    m_ShaderChannels = *static_cast<const VertexChannelBindings*>(channels);
  else
    m_ShaderChannels.Init();
  EnsureCommandBuffer();
  for (size_t stage = 0; stage < m_Programs.size(); ++stage) {
    GpuProgram* program = programs[stage];
    const bool metal = program != nullptr && program->GetKind() == GpuProgramMetal::kKindMetal;
    m_Programs[stage] = metal ? static_cast<GpuProgramMetal*>(program) : nullptr;
  }
}

bool GfxDeviceMetal::IsShaderActive(int stage) const {
  return stage >= 0 && stage < static_cast<int>(m_Programs.size()) &&
         m_Programs[static_cast<size_t>(stage)] != nullptr;
}

int GfxDeviceMetal::DrawFogMode() const {
  const bool gpuProgram = m_Programs[0] != nullptr || m_Programs[1] != nullptr;
  return gpuProgram && m_FogParams.mode > 0 ? m_FogParams.mode : 0;
}

void GfxDeviceMetal::SetFixedFunctionPrograms(const MetalProgramFunctions* vertex,
                                              const MetalProgramFunctions* fragment) {
  m_FixedVertex = vertex;
  m_FixedFragment = fragment;
}

MetalPipelineKey GfxDeviceMetal::PipelineKeyOf(const MetalVertexLayout* layout) const {
  MetalPipelineKey key;
  key.fogMode = DrawFogMode();
  const bool gpuPrograms = m_Programs[0] != nullptr && m_Programs[1] != nullptr;
  key.vertexProgram = gpuPrograms ? &m_Programs[0]->GetFunctions(key.fogMode) : m_FixedVertex;
  key.fragmentProgram = gpuPrograms ? &m_Programs[1]->GetFunctions(key.fogMode) : m_FixedFragment;
  key.vertexLayout = layout;
  key.blend = m_Blend;
  for (int i = 0; i < m_Targets.colorCount; ++i) {
    const RenderSurfaceMetal* color = m_Targets.colors[static_cast<size_t>(i)];
    const bool dummy = color == nullptr || color->texture == nullptr;
    key.colorFormats[i] = dummy ? 0 : static_cast<uint32_t>(color->texture->descriptor.pixelFormat);
  }
  const RenderSurfaceMetal* depth = m_Targets.depth;
  if (depth != nullptr && depth->texture != nullptr)
    key.depthFormat = static_cast<uint32_t>(depth->texture->descriptor.pixelFormat);
  if (depth != nullptr && depth->secondTexture != nullptr) {
    key.stencilFormat = static_cast<uint32_t>(depth->secondTexture->descriptor.pixelFormat);
    key.hasStencil = 1;
  }
  key.sampleCount = m_Targets.colors[0] != nullptr ? static_cast<uint32_t>(m_Targets.colors[0]->samples) : 1;
  key.depthWrite = m_Depth != nullptr && m_Depth->desc.depthWrite ? 1 : 0;
  return key;
}

bool GfxDeviceMetal::PrepareDraw(const MetalVertexLayout* layout, const VertexChannelBindings& channels) {
  if (layout == nullptr) return false;
  constexpr int kColorInput = 2;
  m_HasVertexColor = channels.GetSourceForTarget(kColorInput) == kMeshChannelColor;
  EnsureRenderPass();
  if (m_Encoder == nullptr) return false;
  const std::shared_ptr<mtl::RenderPipelineState> pipeline =
      m_Pipelines.Get(PipelineKeyOf(layout), m_Targets.colorCount, *m_Device);
  // A refused pipeline draws nothing: Metal would otherwise draw with whatever state the encoder had.
  if (pipeline == nullptr) return false;
  if (pipeline.get() != m_EncoderPipeline) {
    m_Encoder->SetRenderPipelineState(pipeline);
    m_EncoderPipeline = pipeline.get();
  }
  if (m_DepthStencilDirty) {
    m_DepthStencilDirty = false;
    m_Encoder->SetDepthStencilState(
        m_DepthStencilStates.Get({m_Depth, m_Stencil, m_InvertProjection}, *m_Device,
                                 GetSystemVersionFlags().systemVersionAtLeast8_1));
    m_Encoder->SetStencilReferenceValue(static_cast<uint32_t>(std::max(m_StencilRef, 0)));
  }
  if (m_RasterDirty && m_Raster != nullptr) {
    m_RasterDirty = false;
    ApplyMetalRasterState(*m_Encoder,
                          {m_Raster, m_Backface, m_UserBackface, m_InvertProjection, m_Wireframe});
  }
  if (DrawFogMode() > 0) {
    constexpr int kVertexFogBuffer = 6, kFragmentFogBuffer = 1;
    constexpr size_t kFogColorOffset = 16;
    m_Encoder->SetVertexBuffer(m_FogBuffer, m_FogOffset, kVertexFogBuffer);
    m_Encoder->SetFragmentBuffer(m_FogBuffer, m_FogOffset + kFogColorOffset, kFragmentFogBuffer);
  }
  return true;
}

// --- Transforms, lights, material ---

void GfxDeviceMetal::SetWorldMatrix(const float matrix[16]) {
  std::copy(matrix, matrix + 16, m_World.m_Data);
  m_WorldViewDirty = true;
}

void GfxDeviceMetal::SetViewMatrix(const float matrix[16]) {
  Matrix4x4f& view = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatView);
  std::copy(matrix, matrix + 16, view.m_Data);
  MultiplyMatrices4x4(m_BuiltinParamValues.GetMatrixParam(kShaderMatProjection), view,
                      m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatViewProjection));
  m_World.SetIdentity();
  m_WorldViewDirty = true;
}

const float* GfxDeviceMetal::GetViewMatrix() const {
  return m_BuiltinParamValues.GetMatrixParam(kShaderMatView).m_Data;
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix) {
  m_Projection = matrix;
  m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProjection) = matrix;
  m_DeviceProjection = matrix;
  CalculateDeviceProjectionMatrix(m_DeviceProjection, m_UsesOpenGLClipSpace, m_InvertProjection);
}

void GfxDeviceMetal::GetWorldViewMatrix(Matrix4x4f& out) {
  if (m_WorldViewDirty) {
    MultiplyMatrices4x4(m_BuiltinParamValues.GetMatrixParam(kShaderMatView), m_World, m_WorldView);
    m_WorldViewDirty = false;
  }
  out = m_WorldView;
}

void GfxDeviceMetal::SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) {
  m_LightingOn = on;
  m_SpecularOn = separateSpecular;
  m_ColorMaterialMode = colorMaterialMode;
}

void GfxDeviceMetal::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                 const float emissive[4], float shininess) {
  // The fixed-function generator's inputs; alpha is 1 but for the diffuse colour.
  std::copy(ambient, ambient + 4, m_Material.ambient.begin());
  std::copy(diffuse, diffuse + 4, m_Material.diffuse.begin());
  std::copy(specular, specular + 4, m_Material.specular.begin());
  std::copy(emissive, emissive + 4, m_Material.emissive.begin());
  m_Material.ambient[3] = m_Material.specular[3] = m_Material.emissive[3] = 1.0f;
  m_Material.shininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceMetal::SetColor(const float color[4]) {
  m_BuiltinParamValues.SetVectorParam(kShaderVecFFColor, ToVector(color));
}

void GfxDeviceMetal::DisableLights(int startLight) {
  for (int light = std::max(startLight, 0); light < 8; ++light) {
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightColor0 + light, Vector4f(0, 0, 0, 0));
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightPosition0 + light, Vector4f(0, 0, 1, 0));
  }
}

void GfxDeviceMetal::SetLight(int light, const VertexLightRecord& data) {
  if (light < 0 || light >= static_cast<int>(m_LightTypes.size())) return;
  m_LightTypes[static_cast<size_t>(light)] = data.type;
  SetupVertexLightParams(light, data);
}

void GfxDeviceMetal::SetAmbient(const float ambient[4]) {
  m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient, ToVector(ambient));
}

// --- Fog ---

void GfxDeviceMetal::EnableFog(const FogSettings& fog) {
  m_FogParams = fog;
  const float range = fog.end - fog.start;
  const bool linear = fog.mode == kFogLinear && std::abs(range) > 0.0001f;
  const std::array<float, 8> values = {fog.density * 1.2011224f,
                                       fog.density * 1.442695f,
                                       linear ? -1.0f / range : 0.0f,
                                       linear ? fog.end / range : 0.0f,
                                       fog.color[0],
                                       fog.color[1],
                                       fog.color[2],
                                       fog.color[3]};
  m_BuiltinParamValues.SetVectorParam(kShaderVecFogColor, ToVector(fog.color));
  m_BuiltinParamValues.SetVectorParam(kShaderVecFogParams, ToVector(values.data()));
  if (values == m_LastFog) return;
  m_LastFog = values;
  m_FogOffset += kFogRecordBytes;
  if (m_FogOffset + kFogRecordBytes > kFogBufferBytes) {
    // Frames still on the GPU read the old records: start a fresh buffer instead of overwriting them.
    m_FogBuffer = NewFogBuffer(*m_Device);
    m_FogOffset = 0;
  }
  uint8_t* record = m_FogBuffer->Contents() + m_FogOffset;
  std::memcpy(record, values.data(), 4 * sizeof(float));
  for (size_t i = 0; i < 4; ++i) {
    const uint16_t half = HalfTable().FloatToHalf(values[4 + i]);
    std::memcpy(record + 16 + 2 * i, &half, sizeof(half));
  }
}

void GfxDeviceMetal::DisableFog() {
  m_FogParams.mode = kFogDisabled;
  m_FogParams.density = 0.0f;
}

// --- Viewport and scissor ---

void GfxDeviceMetal::ApplyViewport() {
  if (m_Encoder == nullptr) return;
  m_Encoder->SetViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3], 0.0, 1.0);
}

void GfxDeviceMetal::ApplyScissor() {
  if (m_Encoder == nullptr) return;
  m_Encoder->SetScissorRect(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);
}

void GfxDeviceMetal::SetViewport(int x, int y, int width, int height) {
  m_Viewport[0] = x;
  m_Viewport[1] = y;
  m_Viewport[2] = width;
  m_Viewport[3] = height;
  ApplyViewport();
}

void GfxDeviceMetal::GetViewport(int out[4]) const {
  std::copy(m_Viewport, m_Viewport + 4, out);
}

void GfxDeviceMetal::SetScissorRect(int x, int y, int width, int height) {
  m_Scissor[0] = x;
  m_Scissor[1] = y;
  m_Scissor[2] = width;
  m_Scissor[3] = height;
  ApplyScissor();
}

void GfxDeviceMetal::DisableScissor() {
  SetScissorRect(0, 0, GetCurrentTargetWidth(), GetCurrentTargetHeight());
}

void GfxDeviceMetal::GetScissorRect(int out[4]) const {
  std::copy(m_Scissor, m_Scissor + 4, out);
}

// --- Not built yet ---

TextureCombinersHandle* GfxDeviceMetal::CreateTextureCombiners(int count,
                                                               const ShaderKit::ParserTextureStage* stages,
                                                               const ShaderKit::PropertySheet*, bool, bool) {
  return new TextureCombinersHandle{count, stages};
}

void GfxDeviceMetal::DeleteTextureCombiners(TextureCombinersHandle*& handle) {
  delete handle;
  handle = nullptr;
}

DynamicVBO& GfxDeviceMetal::GetDynamicVBO() {
  return GetMetalDynamicVBO();
}
