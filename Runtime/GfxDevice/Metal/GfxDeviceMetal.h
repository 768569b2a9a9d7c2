#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Metal/MetalRecording.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Metal/MetalConstantRing.h"
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"
#include "Runtime/GfxDevice/Metal/MetalVertexBuffers.h"

// A render surface as Metal keeps it: its storage texture and, for a multisampled colour surface, the
// texture it resolves into (for a depth surface, its stencil texture). The base's loadAction is the load
// hint (2: contents not needed); the store hint says the contents are not needed after the pass.
class GpuProgramMetal;
class Image;
struct DeviceCaps;

struct RenderSurfaceMetal : RenderSurfaceBase {
  static constexpr uint32_t kDummy = 0x40;
  uint8_t storeHint = 0;
  // Both hints hold for one pass only.
  void ResetHints() {
    loadAction = 0;
    storeHint = 0;
  }
  std::shared_ptr<mtl::Texture> texture;
  std::shared_ptr<mtl::Texture> secondTexture;
};

// The Metal device (renderer 16). Metal has no global render state and no implicit back buffer: a command
// buffer per frame, a render pass per set of targets opened lazily and closed at target changes and
// presents, and immutable pipeline and depth-stencil states looked up per draw. Runs on the main thread;
// only the GPU's completion handler (MetalFrameCompleted) comes from another thread.
class GfxDeviceMetal final : public GfxThreadableDevice {
 public:
  explicit GfxDeviceMetal(std::shared_ptr<mtl::Device> device);
  ~GfxDeviceMetal() override;

  // What the iOS-side display calls to drive frames and surfaces.
  void StartFrame(RenderSurfaceHandle color, RenderSurfaceHandle depth, int frameIndex);
  void NewFrame(int frameIndex);
  void SetBackBuffer(RenderSurfaceHandle color, RenderSurfaceHandle depth);
  void SetTargetRecord(RenderSurfaceHandle color, RenderSurfaceHandle depth);
  void EndRenderPass();
  std::shared_ptr<mtl::CommandBuffer> TakeCommandBuffer();
  const std::shared_ptr<mtl::CommandBuffer>& GetCommandBuffer() const { return m_CommandBuffer; }
  void FrameCompleted(int frameIndex) { m_CompletedFrame.store(frameIndex, std::memory_order_release); }
  int GetCompletedFrame() const { return m_CompletedFrame.load(std::memory_order_acquire); }

  // The open render pass's encoder, or null.
  mtl::RenderCommandEncoder* GetRenderEncoder() const { return m_Encoder.get(); }
  // Opens a pass on the current targets when none is open (before binding and drawing).
  void EnsureRenderPass();
  // Looks the draw's states up and sends what changed; false when there is no vertex layout or no pipeline.
  bool PrepareDraw(const MetalVertexLayout* layout, const VertexChannelBindings& channels);
  // The programs a draw uses when no GPU program is bound (made by the fixed-function generator).
  void SetFixedFunctionPrograms(const MetalProgramFunctions* vertex, const MetalProgramFunctions* fragment);
  int GetRenderTargetChanges() const { return m_RenderTargetChanges; }
  // Inputs of the fixed-function generator.
  bool HasVertexColor() const { return m_HasVertexColor; }
  int GetLightType(int light) const {
    return light >= 0 && light < static_cast<int>(m_LightTypes.size())
               ? m_LightTypes[static_cast<size_t>(light)]
               : 0;
  }
  float GetShininess() const { return m_Material.shininess; }
  const MetalPipelineCache& GetPipelineCache() const { return m_Pipelines; }

  // Geometry (GfxDeviceMetalGeometry.cpp): vertex streams, vertex descriptors, the upload ring and draws.
  const mtl::Device& GetMetalDevice() const { return *m_Device; }
  std::shared_ptr<const mtl::Device> GetMetalDeviceHandle() const { return m_Device; }
  // Sends the stream's buffer (vertex buffer stream + 1) only when buffer or offset changed.
  void SetVertexStream(int stream, const std::shared_ptr<mtl::Buffer>& buffer, size_t offset);
  // Cached per key; an entry lives as long as the device (pipeline keys point at it).
  const MetalVertexLayout* GetVertexDescriptor(const VertexChannelBindings& channels,
                                               const MetalStreamLayout& streams, uint32_t strideWord);
  const MetalVertexLayout* GetChannelVertexDescriptor(const VertexChannelBindings& channels,
                                                      uint32_t channelMask);
  const MetalVertexLayout* GetImmediateVertexDescriptor(int unitCount, uint32_t inputFlags);
  // Binds the constant colour when the layout reads it, then PrepareDraw.
  bool PrepareGeometryDraw(const MetalVertexLayout* layout, const VertexChannelBindings& channels);
  // Room for `indexCount` 16-bit indices in the upload ring (at most 128000 bytes); `bytes` is the room.
  uint8_t* ReserveUpload(uint32_t indexCount, size_t& bytes);
  MetalRingEntry& GetUploadEntry() { return m_UploadRing.Current(); }
  void DrawIndexed(PrimitiveKind kind, uint32_t indexCount, const std::shared_ptr<mtl::Buffer>& indices,
                   size_t offset);
  void DrawVertices(PrimitiveKind kind, uint32_t vertexCount);
  int GetPendingImmediateVertices() const { return static_cast<int>(m_Immediate.size()); }

  void InvalidateState() override;
  void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
  void SetInvertProjectionMatrix(bool enable) override;
  const BlendStateObject* CreateBlendState(const BlendStateDesc& desc) override;
  const DepthStateObject* CreateDepthState(const DepthStateDesc& desc) override;
  const StencilStateObject* CreateStencilState(const StencilStateDesc& desc) override;
  const RasterStateObject* CreateRasterState(const RasterStateDesc& desc) override;
  void SetBlendState(const BlendStateObject* state, float alphaRef) override;
  void SetRasterState(const RasterStateObject* state) override;
  void SetDepthState(const DepthStateObject* state) override;
  void SetStencilState(const StencilStateObject* state, int stencilRef) override;
  void SetAuxiliaryFlag(bool enable) override { m_AuxiliaryFlag = enable; }
  bool GetAuxiliaryFlag() const override { return m_AuxiliaryFlag; }
  void SetUserBackfaceMode(bool enable) override;
  void SetWireframe(bool wire) override;
  bool GetWireframe() const override { return m_Wireframe; }
  void SetWorldMatrix(const float matrix[16]) override;
  void SetViewMatrix(const float matrix[16]) override;
  void SetProjectionMatrix(const Matrix4x4f& matrix) override;
  void GetWorldViewMatrix(Matrix4x4f& out) override;
  const float* GetWorldMatrix() const override { return m_World.m_Data; }
  const float* GetViewMatrix() const override;
  const float* GetProjectionMatrix() const override { return m_Projection.m_Data; }
  const float* GetDeviceProjectionMatrix() const override { return m_DeviceProjection.m_Data; }
  void SetNormalizationAndBackface(int normalizationMode, bool backface) override;
  void SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) override;
  void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                   const float emissive[4], float shininess) override;
  void SetColor(const float color[4]) override;
  void SetViewport(int x, int y, int width, int height) override;
  void GetViewport(int out[4]) const override;
  void SetScissorRect(int x, int y, int width, int height) override;
  void DisableScissor() override;
  bool IsScissorEnabled() const override { return false; }
  void GetScissorRect(int out[4]) const override;
  void DisableLights(int startLight) override;
  void SetLight(int light, const VertexLightRecord& data) override;
  void SetAmbient(const float ambient[4]) override;
  // Stores the fog and, when its values changed, writes them as a new record of the fog buffer.
  void EnableFog(const FogSettings& fog) override;
  void DisableFog() override;
  // The buffer and offset of the current fog record (programs read it at vertex buffer 6, fragment 1).
  const std::shared_ptr<mtl::Buffer>& GetFogBuffer() const { return m_FogBuffer; }
  size_t GetFogOffset() const { return m_FogOffset; }
  MetalConstantRing& GetConstantRing() { return *m_Constants; }

  // Textures: Metal textures under the engine's texture IDs, each with its sampler settings.
  void SetTextureForID(GfxTextureId texture, std::shared_ptr<mtl::Texture> native, bool fromSurface);
  mtl::Texture* FindTexture(GfxTextureId texture) const;
  // Puts one 4 × 4 texture (made on first use, shared by every caller) under the ID, bilinear and clamped.
  void BlankTexture(GfxTextureId texture);
  void SetTexture(int shaderType, int unit, int samplerUnit, GfxTextureId texture, TextureDimension dimension,
                  float mipBias) override;
  void SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter, int wrapMode,
                        int anisoLevel, bool hasMipMap, int colorSpace) override;
  void SetTextureName(GfxTextureId texture, const char* name) override;
  void* GetNativeTexturePointer(GfxTextureId texture) override { return FindTexture(texture); }
  // A texture made outside the device (an `mtl::Texture*` as the handle) drawn under a texture ID; the
  // device shares its ownership until it is unregistered. A null handle unregisters.
  void RegisterNativeTextureInfo(GfxTextureId texture, GfxNativeHandle native) override;
  void RegisterNativeTexture(GfxTextureId texture, GfxNativeHandle native) override {
    RegisterNativeTextureInfo(texture, native);
  }
  void UnregisterNativeTexture(GfxTextureId texture);
  void UploadTexture2D(GfxTextureId texture, TextureDimension dimension, const uint8_t* data, int dataSize,
                       int width, int height, int format, int mipCount, uint32_t uploadFlags,
                       int skipMipLevels, int unused, int colorSpace) override;
  void UploadTextureSubData2D(GfxTextureId texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                              int y, int width, int height, int format, int colorSpace) override;
  void DeleteTexture(GfxTextureId texture) override;

  // Readback: the GPU finishes all work so far, then rows come back bottom row first, as the engine counts.
  bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba) override;
  bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                     int destY) override;

  RenderSurfaceHandle CreateRenderColorSurface(GfxTextureId texture, int width, int height, int samples,
                                               int depth, TextureDimension dimension, int format,
                                               uint32_t flags) override;
  RenderSurfaceHandle CreateRenderDepthSurface(GfxTextureId texture, int width, int height, int samples,
                                               int dimension, int depthFormat, uint32_t flags) override;
  void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
  void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                        int face) override;
  void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
  void DiscardContents(RenderSurfaceHandle& surface) override;
  RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
  RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_Targets.depth; }
  void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
  int GetCurrentTargetWidth() const override;
  int GetCurrentTargetHeight() const override;

  bool KeepsFrameStats() const override { return true; }
  void BeginFrame() override;
  void EndFrame() override { m_InsideFrame = false; }
  void PresentFrame() override;
  bool IsValidState() override { return true; }
  void FinishRendering() override {}
  void* GetNativeGfxDevice() override { return m_Device.get(); }
  void RecreateResourcesAfterContextLoss() override {}

  // Not built on this device yet: generated fixed-function programs, GPU program constants, texture
  // transforms, and GPU skinning. Each
  // accepts the call and does nothing (or answers none), as the null device does.
  TextureCombinersHandle* CreateTextureCombiners(int count, const ShaderKit::ParserTextureStage* stages,
                                                 const ShaderKit::PropertySheet*, bool, bool) override;
  void DeleteTextureCombiners(TextureCombinersHandle*& handle) override;
  void SetTextureCombiners(TextureCombinersHandle*, const ShaderKit::PropertySheet*) override {}
  bool IsCombineModeSupported(uint32_t) override { return true; }
  void SetTextureCombinersThreadable(TextureCombinersHandle*, const TexEnvData*,
                                     const float (*)[4]) override {}
  // Binds the Metal programs of the stages (index 0 vertex, 1 fragment) and the input map they read.
  void SetShadersThreadable(const void* channels, GpuProgram* const programs[6],
                            const GpuParamTable* const[6], const uint8_t* const[6]) override;
  GpuParamTable* CreateShaderParameters(ShaderKit::SubProgram*, int) override { return nullptr; }
  bool IsShaderActive(int stage) const override;
  void DestroySubProgram(ShaderKit::SubProgram*) override {}
  void SetTextureTransform(int, TextureDimension, int, bool, const float[16]) override {}
  // Each face's levels at data + face × faceDataSize, checked against the face's bytes.
  void UploadTextureCube(GfxTextureId texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                         int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
  // Each level holds its depth slices one after the other; the depth halves with the level.
  void UploadTexture3D(GfxTextureId texture, const uint8_t* data, int dataSize, int width, int height,
                       int depth, int format, int mipCount, uint32_t uploadFlags) override;
  VBO* CreateVBO() override;
  void DeleteVBO(VBO* vbo) override;
  DynamicVBO& GetDynamicVBO() override;
  GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
  void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
  void SkinOnGPU(GPUSkinningInfo*, bool) override {}
  void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const void*, bool) override {}
  void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}
  // Immediate mode: vertices collect on the CPU and are drawn from the dynamic vertex ring at the end.
  void ImmediateVertex(float x, float y, float z) override;
  void ImmediateNormal(float x, float y, float z) override;
  void ImmediateColor(float r, float g, float b, float a) override;
  void ImmediateTexCoordAll(float x, float y, float z) override;
  void ImmediateTexCoord(int unit, float x, float y, float z) override;
  void ImmediateBegin(int primitive) override;
  void ImmediateEnd() override;
  void GrabIntoRenderTexture(RenderSurfaceHandle surface, int x, int y, int width, int height) override;
  void BeforeDrawCall(bool) override {}
  bool IsPositionRequiredForTexGen(int) const override { return false; }
  bool IsNormalRequiredForTexGen(int) const override { return false; }
  bool IsPositionRequiredForTexGenAny() const override { return false; }
  bool IsNormalRequiredForTexGenAny() const override { return false; }

 private:
  struct TargetRecord {
    int colorCount = 0;
    std::array<RenderSurfaceMetal*, 4> colors{};
    RenderSurfaceMetal* depth = nullptr;
    int mipLevel = 0;
    int face = 0;
    bool operator==(const TargetRecord& other) const = default;
  };
  enum PassState { kTargetsSet = 0, kPassOpen = 1, kPassEnded = 2 };

  void BeginRenderPass(uint32_t clearFlags, const float color[4], float depth, int stencil);
  void StoreTargetRecord(const TargetRecord& record);
  // A colour target 0 that asks for mips gets them made from what the pass drew.
  void GenerateMipsOfColorTarget();
  void EnsureCommandBuffer();
  void ApplyViewport();
  void ApplyScissor();
  MetalPipelineKey PipelineKeyOf(const MetalVertexLayout* layout) const;
  // Filter (bits 0-7), wrap (8-15), anisotropy (16-23), flags (24-31; bit 24: has mipmaps).
  using SamplerKey = uint32_t;
  struct TextureRecord {
    std::shared_ptr<mtl::Texture> texture;
    SamplerKey sampler = 0;
    bool countsMemory = false;  // made by an upload: registered with the memory statistics
  };
  std::shared_ptr<mtl::SamplerState> GetSamplerState(SamplerKey key);
  // Reads a rectangle of the surface (origin bottom left) into the image, rows bottom first; false when the
  // surface has no readable texture.
  bool ReadbackRect(const RenderSurfaceMetal& surface, int left, int bottom, int width, int height,
                    Image& image);
  // After a readback: a fresh command buffer, and the next draw opens a pass that loads the targets.
  void ResumeAfterReadback();
  void UploadLevels(GfxTextureId texture, const uint8_t* data, int64_t bytesLeft, int width, int height,
                    int format, int levels, bool sRGB);
  // What an upload fills: the texture's type and size, its level count, and the cube face it writes.
  struct UploadShape {
    mtl::TextureType type = mtl::TextureType::Type2D;
    int width = 0, height = 0, depth = 1;
    int levels = 1;
    int slice = 0;
  };
  mtl::Texture* FindOrCreateTexture(GfxTextureId texture, const UploadShape& shape, int format,
                                    mtl::PixelFormat pixelFormat);
  // False when nothing (more) can be uploaded: no texture, or fewer bytes than the levels need.
  bool UploadLevelsOf(GfxTextureId texture, const UploadShape& shape, const uint8_t* data, int64_t bytesLeft,
                      int format, bool sRGB);

  std::shared_ptr<mtl::Device> m_Device;
  std::shared_ptr<mtl::CommandBuffer> m_CommandBuffer;
  std::shared_ptr<mtl::RenderCommandEncoder> m_Encoder;
  PassState m_PassState = kPassEnded;
  TargetRecord m_Targets;
  int m_Viewport[4] = {0, 0, 0, 0};
  int m_Scissor[4] = {0, 0, 0, 0};
  RenderSurfaceMetal m_BackBufferColorRecord;
  RenderSurfaceMetal m_BackBufferDepthRecord;
  int m_AnnouncedFrame = 0;
  int m_DrawableFrame = -1;
  std::atomic<int> m_CompletedFrame{-1};
  int m_RenderTargetChanges = 0;

  struct StateObjects;
  std::unique_ptr<StateObjects> m_StateObjects;
  const BlendStateObject* m_Blend = nullptr;
  const DepthStateObject* m_Depth = nullptr;
  const StencilStateObject* m_Stencil = nullptr;
  const RasterStateObject* m_Raster = nullptr;
  int m_StencilRef = -1;
  bool m_RasterDirty = true;
  bool m_DepthStencilDirty = true;
  MetalPipelineCache m_Pipelines;
  MetalDepthStencilCache m_DepthStencilStates;
  const mtl::RenderPipelineState* m_EncoderPipeline = nullptr;
  const MetalProgramFunctions* m_FixedVertex = nullptr;
  const MetalProgramFunctions* m_FixedFragment = nullptr;
  bool m_HasVertexColor = false;

  bool m_AuxiliaryFlag = false;
  bool m_UserBackface = false;
  bool m_Backface = false;
  bool m_Wireframe = false;
  int m_NormalizationMode = 0;
  bool m_LightingOn = false;
  bool m_SpecularOn = false;
  int m_ColorMaterialMode = 0;
  struct MaterialColors {
    std::array<float, 4> ambient{}, diffuse{}, specular{}, emissive{};
    float shininess = 0.0f;
  } m_Material;
  std::array<int, 8> m_LightTypes{};
  Matrix4x4f m_World, m_Projection, m_DeviceProjection, m_WorldView;
  bool m_WorldViewDirty = true;
  DynamicMetalVBO& GetMetalDynamicVBO();
  // A clear inside an open pass: a quad over the viewport in the clear colour at the clear depth.
  void ClearWithQuad(uint32_t clearFlags, const float color[4], float depth);
  void ForgetVertexStreams();

  // The fog mode draws use: the device's, with GPU programs bound; fixed-function fog is in the generated
  // programs.
  int DrawFogMode() const;

  std::array<GpuProgramMetal*, 2> m_Programs{};  // vertex, fragment
  VertexChannelBindings m_ShaderChannels;
  std::unique_ptr<DynamicMetalVBO> m_DynamicVBO;
  MetalBufferRing m_UploadRing;
  struct StreamBinding {
    std::shared_ptr<mtl::Buffer> buffer;
    size_t offset = SIZE_MAX;
  };
  std::array<StreamBinding, kMaxVertexStreams> m_Streams;
  std::map<std::string, MetalVertexLayout> m_VertexLayouts;
  std::map<std::array<int32_t, 4>, MetalVertexLayout> m_ImmediateLayouts;
  struct MetalImmediateVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[4][3];
  };
  static_assert(sizeof(MetalImmediateVertex) == 76, "the immediate vertex layout reads 76-byte vertices");
  std::vector<MetalImmediateVertex> m_Immediate;
  MetalImmediateVertex m_ImmediateCurrent{};
  int m_ImmediateMode = 0;
  bool m_ImmediateColorGiven = false;
  std::unique_ptr<MetalConstantRing> m_Constants;
  std::shared_ptr<mtl::Buffer> m_ConstantColor;  // (1, 1, 1, 1) for colour inputs a mesh lacks
  std::shared_ptr<mtl::Buffer> m_FogBuffer;
  size_t m_FogOffset = 0;
  std::array<float, 8> m_LastFog{};  // parameters, then colour, as last written
  std::unordered_map<GfxTextureId, TextureRecord> m_Textures;
  std::shared_ptr<mtl::Texture> m_BlankTexture;
  std::map<SamplerKey, std::shared_ptr<mtl::SamplerState>> m_Samplers;
  static constexpr int kShaderStages = 6, kTextureSlots = 32;
  // The texture ID last bound per stage and slot; -1: nothing.
  std::array<std::array<int64_t, kTextureSlots>, kShaderStages> m_BoundTextures{};
};

// Fills the capability record with the Metal device's fixed values; only the renderer name comes from the
// GPU.
void InitMetalCaps(DeviceCaps& caps, const mtl::Device& device);
// The device for the shell's Metal display, or null when there is none (always, on Linux, outside tests).
GfxDevice* CreateMetalGfxDevice();
// The pixel format of a render-texture format (0–20), its sRGB variant with the flag; invalid when Metal
// has none.
mtl::PixelFormat RenderTextureFormatToMetal(int format, bool sRGB);
