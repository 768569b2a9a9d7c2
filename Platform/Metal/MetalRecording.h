#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Our stand-in for the Metal kit on Linux: the objects the Metal device talks to, backed by CPU memory, with
// encoders that record what they are told instead of drawing. Libraries keep their shading-language source,
// and a command buffer runs its completion handlers only when a test fires them, so a test decides when the
// "GPU" finishes a frame. Objects are shared (reference counted), as the kit's objects are retained.
namespace mtl {

// Enumerations carry the kit's numbers, so the values the device sends read as they would on the device.
enum class PixelFormat : uint32_t {
  Invalid = 0,
  A8Unorm = 1,
  R8Unorm = 10,
  R8Unorm_sRGB = 11,
  R16Unorm = 20,
  R16Float = 25,
  B5G6R5Unorm = 40,
  A1BGR5Unorm = 41,
  ABGR4Unorm = 42,
  R32Uint = 53,
  R32Float = 55,
  RG16Float = 65,
  RGBA8Unorm = 70,
  RGBA8Unorm_sRGB = 71,
  BGRA8Unorm = 80,
  BGRA8Unorm_sRGB = 81,
  RGB10A2Unorm = 90,
  RG11B10Float = 92,
  RG32Uint = 103,
  RG32Float = 105,
  RGBA16Float = 115,
  RGBA32Uint = 123,
  RGBA32Float = 125,
  PVRTC_RGB_2BPP = 160,
  PVRTC_RGB_2BPP_sRGB = 161,
  PVRTC_RGB_4BPP = 162,
  PVRTC_RGB_4BPP_sRGB = 163,
  PVRTC_RGBA_2BPP = 164,
  PVRTC_RGBA_2BPP_sRGB = 165,
  PVRTC_RGBA_4BPP = 166,
  PVRTC_RGBA_4BPP_sRGB = 167,
  EAC_R11Unorm = 170,
  EAC_R11Snorm = 172,
  EAC_RG11Unorm = 174,
  EAC_RG11Snorm = 176,
  EAC_RGBA8 = 178,
  EAC_RGBA8_sRGB = 179,
  ETC2_RGB8 = 180,
  ETC2_RGB8_sRGB = 181,
  ETC2_RGB8A1 = 182,
  ETC2_RGB8A1_sRGB = 183,
  Depth32Float = 252,
  Stencil8 = 253,
};
enum class TextureType : uint32_t { Type2D = 2, Type2DMultisample = 4, TypeCube = 5, Type3D = 7 };
enum class SamplerMinMagFilter : uint32_t { Nearest, Linear };
enum class SamplerMipFilter : uint32_t { NotMipmapped, Nearest, Linear };
enum class SamplerAddressMode : uint32_t { ClampToEdge = 0, Repeat = 2 };
enum class CompareFunction : uint32_t {
  Never,
  Less,
  Equal,
  LessEqual,
  Greater,
  NotEqual,
  GreaterEqual,
  Always
};
enum class StencilOperation : uint32_t {
  Keep,
  Zero,
  Replace,
  IncrementClamp,
  DecrementClamp,
  Invert,
  IncrementWrap,
  DecrementWrap
};
enum class BlendFactor : uint32_t {
  Zero,
  One,
  SourceColor,
  OneMinusSourceColor,
  SourceAlpha,
  OneMinusSourceAlpha,
  DestinationColor,
  OneMinusDestinationColor,
  DestinationAlpha,
  OneMinusDestinationAlpha,
  SourceAlphaSaturated
};
enum class BlendOperation : uint32_t { Add, Subtract, ReverseSubtract, Min, Max };
enum class CullMode : uint32_t { None, Front, Back };
enum class Winding : uint32_t { Clockwise, CounterClockwise };
enum class TriangleFillMode : uint32_t { Fill, Lines };
enum class LoadAction : uint32_t { DontCare, Load, Clear };
enum class StoreAction : uint32_t { DontCare, Store, MultisampleResolve };
enum class VertexFormat : uint32_t {
  Invalid = 0,
  UChar2 = 1,
  UChar3 = 2,
  UChar4 = 3,
  UChar4Normalized = 9,
  Half2 = 25,
  Half3 = 26,
  Half4 = 27,
  Float = 28,
  Float2 = 29,
  Float3 = 30,
  Float4 = 31,
};
enum class VertexStepFunction : uint32_t { Constant, PerVertex };
inline constexpr uint32_t kColorWriteMaskAll = 15;

struct Error {
  std::string localizedDescription;
  std::string localizedFailureReason;
};

// CPU memory standing for GPU memory: `contents` is what the GPU would read.
class Buffer {
 public:
  explicit Buffer(size_t length) : m_Bytes(length, 0) {}
  uint8_t* Contents() { return m_Bytes.data(); }
  size_t Length() const { return m_Bytes.size(); }
  std::string label;

 private:
  std::vector<uint8_t> m_Bytes;
};

struct TextureDescriptor {
  PixelFormat pixelFormat = PixelFormat::RGBA8Unorm;
  int width = 1;
  int height = 1;
  int mipmapLevelCount = 1;
  int sampleCount = 1;
  TextureType textureType = TextureType::Type2D;
  int depth = 1;
};

// Bytes a pixel of an uncompressed colour format takes; 0 for block, depth and stencil formats.
int BytesPerPixel(PixelFormat format);

// Keeps every region written into it, in order, with a copy of the bytes; for uncompressed colour formats it
// also holds the pixels of level 0, slice 0 (what a render pass would have drawn is not simulated), so they
// can be read back.
class Texture : public std::enable_shared_from_this<Texture> {
 public:
  struct Replacement {
    int x, y, width, height;
    int level, slice, depthIndex;
    size_t bytesPerRow;
    std::vector<uint8_t> bytes;
  };
  explicit Texture(const TextureDescriptor& descriptor);
  // Copies height rows of bytesPerRow (one block row for compressed data when bytesPerRow is 0, bytesPerImage
  // then the whole image).
  void ReplaceRegion(int x, int y, int width, int height, int level, int slice, int depthIndex,
                     const void* bytes, size_t bytesPerRow, size_t bytesPerImage);
  const std::vector<Replacement>& Replacements() const { return m_Replacements; }
  // Copies a region of level 0 out, rows top first; other levels read as zeros. The region is clipped.
  void GetBytes(void* destination, size_t bytesPerRow, int x, int y, int width, int height, int level) const;
  // A blit's copy of a region of the source's level 0 to (destX, destY) of this texture's level 0; nothing
  // when the texel sizes differ. Not a replacement.
  void CopyPixelsFrom(const Texture& source, int x, int y, int width, int height, int destX, int destY);
  const TextureDescriptor descriptor;
  std::string label;

 private:
  void WritePixels(int x, int y, int width, int height, const uint8_t* bytes, size_t bytesPerRow);

  std::vector<Replacement> m_Replacements;
  std::vector<uint8_t> m_Pixels;  // level 0, slice 0, rows top first
};

struct SamplerDescriptor {
  SamplerMinMagFilter minFilter = SamplerMinMagFilter::Nearest;
  SamplerMinMagFilter magFilter = SamplerMinMagFilter::Nearest;
  SamplerMipFilter mipFilter = SamplerMipFilter::NotMipmapped;
  int maxAnisotropy = 1;
  SamplerAddressMode rAddressMode = SamplerAddressMode::ClampToEdge;
  SamplerAddressMode sAddressMode = SamplerAddressMode::ClampToEdge;
  SamplerAddressMode tAddressMode = SamplerAddressMode::ClampToEdge;
  std::string label;
};

struct SamplerState {
  SamplerDescriptor descriptor;
};

struct Function {
  std::string name;
};

// Keeps the source it was made from; finds a function by name when the source defines it.
class Library {
 public:
  explicit Library(std::string source) : m_Source(std::move(source)) {}
  const std::string& Source() const { return m_Source; }
  std::shared_ptr<Function> NewFunctionWithName(const std::string& name) const;

 private:
  std::string m_Source;
};

struct StencilDescriptor {
  CompareFunction stencilCompareFunction = CompareFunction::Always;
  StencilOperation stencilFailureOperation = StencilOperation::Keep;
  StencilOperation depthFailureOperation = StencilOperation::Keep;
  StencilOperation depthStencilPassOperation = StencilOperation::Keep;
  uint32_t readMask = 0xFFFFFFFF;
  uint32_t writeMask = 0xFFFFFFFF;
};

struct DepthStencilDescriptor {
  CompareFunction depthCompareFunction = CompareFunction::Always;
  bool depthWriteEnabled = false;
  std::optional<StencilDescriptor> frontFaceStencil;
  std::optional<StencilDescriptor> backFaceStencil;
  std::string label;
};

struct DepthStencilState {
  DepthStencilDescriptor descriptor;
};

struct VertexAttributeDescriptor {
  VertexFormat format = VertexFormat::Invalid;
  uint32_t offset = 0;
  uint32_t bufferIndex = 0;
};
struct VertexBufferLayoutDescriptor {
  uint32_t stride = 0;
  VertexStepFunction stepFunction = VertexStepFunction::PerVertex;
  uint32_t stepRate = 1;
};
struct VertexDescriptor {
  std::map<uint32_t, VertexAttributeDescriptor> attributes;
  std::map<uint32_t, VertexBufferLayoutDescriptor> layouts;
};

struct RenderPipelineColorAttachmentDescriptor {
  PixelFormat pixelFormat = PixelFormat::Invalid;
  bool blendingEnabled = false;
  BlendOperation rgbBlendOperation = BlendOperation::Add;
  BlendOperation alphaBlendOperation = BlendOperation::Add;
  BlendFactor sourceRGBBlendFactor = BlendFactor::One;
  BlendFactor sourceAlphaBlendFactor = BlendFactor::One;
  BlendFactor destinationRGBBlendFactor = BlendFactor::Zero;
  BlendFactor destinationAlphaBlendFactor = BlendFactor::Zero;
  uint32_t writeMask = kColorWriteMaskAll;
};

struct RenderPipelineDescriptor {
  static constexpr int kMaxColorAttachments = 4;
  std::array<std::optional<RenderPipelineColorAttachmentDescriptor>, kMaxColorAttachments> colorAttachments;
  PixelFormat depthAttachmentPixelFormat = PixelFormat::Invalid;
  PixelFormat stencilAttachmentPixelFormat = PixelFormat::Invalid;
  uint32_t sampleCount = 1;
  std::shared_ptr<Function> vertexFunction;
  std::shared_ptr<Function> fragmentFunction;
  std::shared_ptr<VertexDescriptor> vertexDescriptor;
  std::string label;
};

struct RenderPipelineState {
  RenderPipelineDescriptor descriptor;
};

struct RenderPassAttachmentDescriptor {
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Texture> resolveTexture;
  int level = 0;
  int slice = 0;
  LoadAction loadAction = LoadAction::DontCare;
  StoreAction storeAction = StoreAction::DontCare;
};
struct RenderPassColorAttachmentDescriptor : RenderPassAttachmentDescriptor {
  std::array<double, 4> clearColor = {0, 0, 0, 1};
};
struct RenderPassDepthAttachmentDescriptor : RenderPassAttachmentDescriptor {
  double clearDepth = 1.0;
};
struct RenderPassStencilAttachmentDescriptor : RenderPassAttachmentDescriptor {
  uint32_t clearStencil = 0;
};
struct RenderPassDescriptor {
  std::array<std::optional<RenderPassColorAttachmentDescriptor>,
             RenderPipelineDescriptor::kMaxColorAttachments>
      colorAttachments;
  std::optional<RenderPassDepthAttachmentDescriptor> depthAttachment;
  std::optional<RenderPassStencilAttachmentDescriptor> stencilAttachment;
};

// One call an encoder was given: its selector-like name, its numeric arguments in order and the object it
// was handed, if any.
struct RecordedCommand {
  std::string name;
  std::vector<double> args;
  const void* object = nullptr;
};

// Records every call; calls after EndEncoding are ignored, as the kit forbids them.
class CommandEncoder {
 public:
  void EndEncoding() {
    Record("endEncoding", {});
    m_Ended = true;
  }
  bool HasEnded() const { return m_Ended; }
  const std::vector<RecordedCommand>& Commands() const { return m_Commands; }
  // How many recorded calls have the name.
  int Count(const std::string& name) const;

 protected:
  void Record(std::string name, std::vector<double> args, const void* object = nullptr);

 private:
  std::vector<RecordedCommand> m_Commands;
  bool m_Ended = false;
};

class RenderCommandEncoder final : public CommandEncoder {
 public:
  explicit RenderCommandEncoder(RenderPassDescriptor descriptor) : descriptor(std::move(descriptor)) {}
  const RenderPassDescriptor descriptor;

  void SetRenderPipelineState(const std::shared_ptr<RenderPipelineState>& state);
  void SetDepthStencilState(const std::shared_ptr<DepthStencilState>& state);
  void SetStencilReferenceValue(uint32_t value);
  void SetViewport(double x, double y, double width, double height, double znear, double zfar);
  void SetScissorRect(int x, int y, int width, int height);
  void SetCullMode(CullMode mode);
  void SetFrontFacingWinding(Winding winding);
  void SetDepthBias(float bias, float slopeScale, float clamp);
  void SetTriangleFillMode(TriangleFillMode mode);
  void SetVertexBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset, int index);
  void SetFragmentBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset, int index);
  void SetVertexTexture(const std::shared_ptr<Texture>& texture, int index);
  void SetVertexSamplerState(const std::shared_ptr<SamplerState>& sampler, int index);
  void SetFragmentTexture(const std::shared_ptr<Texture>& texture, int index);
  void SetFragmentSamplerState(const std::shared_ptr<SamplerState>& sampler, int index);
  void DrawPrimitives(int primitiveType, int vertexStart, int vertexCount);
  void DrawIndexedPrimitives(int primitiveType, int indexCount, int indexType,
                             const std::shared_ptr<Buffer>& indexBuffer, size_t indexBufferOffset);

  // What the last calls set, read by tests.
  std::shared_ptr<RenderPipelineState> pipelineState;
  std::shared_ptr<DepthStencilState> depthStencilState;
};

class BlitCommandEncoder final : public CommandEncoder {
 public:
  void GenerateMipmapsForTexture(const std::shared_ptr<Texture>& texture);
  // Copies level 0, slice 0 pixels (the only ones a recording texture keeps); other levels and slices are
  // only recorded.
  void CopyFromTexture(const std::shared_ptr<Texture>& source, int sourceSlice, int sourceLevel, int x, int y,
                       int width, int height, const std::shared_ptr<Texture>& destination,
                       int destinationSlice, int destinationLevel, int destX, int destY);
};

class CommandBuffer {
 public:
  using Handler = std::function<void(CommandBuffer&)>;
  std::shared_ptr<RenderCommandEncoder> RenderCommandEncoderWithDescriptor(const RenderPassDescriptor& pass);
  std::shared_ptr<BlitCommandEncoder> NewBlitCommandEncoder();
  void PresentDrawable(const std::shared_ptr<Texture>& drawable) { m_Presented = drawable; }
  void AddCompletedHandler(Handler handler) { m_Handlers.push_back(std::move(handler)); }
  void Commit() { m_Committed = true; }
  // The GPU work is recorded, not run: waiting returns at once, after a commit.
  void WaitUntilCompleted() { m_Waited = m_Committed; }
  bool WasWaitedFor() const { return m_Waited; }

  bool IsCommitted() const { return m_Committed; }
  const std::shared_ptr<Texture>& PresentedDrawable() const { return m_Presented; }
  const std::vector<std::shared_ptr<RenderCommandEncoder>>& RenderEncoders() const {
    return m_RenderEncoders;
  }
  const std::vector<std::shared_ptr<mtl::BlitCommandEncoder>>& BlitEncoders() const { return m_BlitEncoders; }
  // Plays the GPU finishing this buffer: runs the completion handlers once, in the order they were added.
  void FireCompletedHandlers();

 private:
  std::vector<std::shared_ptr<RenderCommandEncoder>> m_RenderEncoders;
  std::vector<std::shared_ptr<mtl::BlitCommandEncoder>> m_BlitEncoders;
  std::vector<Handler> m_Handlers;
  std::shared_ptr<Texture> m_Presented;
  bool m_Committed = false;
  bool m_Waited = false;
};

class CommandQueue {
 public:
  std::shared_ptr<mtl::CommandBuffer> NewCommandBuffer();
  const std::vector<std::shared_ptr<mtl::CommandBuffer>>& CommandBuffers() const { return m_Buffers; }

 private:
  std::vector<std::shared_ptr<mtl::CommandBuffer>> m_Buffers;
};

class Device {
 public:
  explicit Device(std::string name) : m_Name(std::move(name)) {}
  const std::string& Name() const { return m_Name; }

  std::shared_ptr<CommandQueue> NewCommandQueue() const { return std::make_shared<CommandQueue>(); }
  std::shared_ptr<Buffer> NewBuffer(size_t length) const { return std::make_shared<Buffer>(length); }
  std::shared_ptr<Buffer> NewBuffer(const void* bytes, size_t length) const;
  std::shared_ptr<Texture> NewTexture(const TextureDescriptor& descriptor) const;
  std::shared_ptr<Library> NewLibraryWithSource(const std::string& source, Error* error) const;
  // Refuses (null, error filled) a pipeline without both functions or without any attachment format, as the
  // kit's validation does.
  std::shared_ptr<RenderPipelineState> NewRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                              Error* error);
  std::shared_ptr<DepthStencilState> NewDepthStencilState(const DepthStencilDescriptor& descriptor);
  std::shared_ptr<SamplerState> NewSamplerState(const SamplerDescriptor& descriptor) const {
    return std::make_shared<SamplerState>(SamplerState{descriptor});
  }

  // Every request counts, refused ones too.
  int PipelineStateRequests() const { return m_PipelineStateRequests; }
  int DepthStencilStatesCreated() const { return m_DepthStencilStatesCreated; }

 private:
  std::string m_Name;
  int m_PipelineStateRequests = 0;
  int m_DepthStencilStatesCreated = 0;
};

}  // namespace mtl
