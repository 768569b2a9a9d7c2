#include "Platform/Metal/MetalRecording.h"

#include <algorithm>
#include <cstring>

namespace mtl {

std::shared_ptr<Function> Library::NewFunctionWithName(const std::string& name) const {
  if (name.empty() || m_Source.find(name) == std::string::npos) return nullptr;
  return std::make_shared<Function>(Function{name});
}

int BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::A8Unorm:
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Unorm_sRGB:
      return 1;
    case PixelFormat::R16Unorm:
    case PixelFormat::R16Float:
    case PixelFormat::B5G6R5Unorm:
    case PixelFormat::A1BGR5Unorm:
    case PixelFormat::ABGR4Unorm:
      return 2;
    case PixelFormat::R32Uint:
    case PixelFormat::R32Float:
    case PixelFormat::RG16Float:
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Unorm_sRGB:
    case PixelFormat::BGRA8Unorm:
    case PixelFormat::BGRA8Unorm_sRGB:
    case PixelFormat::RGB10A2Unorm:
    case PixelFormat::RG11B10Float:
      return 4;
    case PixelFormat::RG32Uint:
    case PixelFormat::RG32Float:
    case PixelFormat::RGBA16Float:
      return 8;
    case PixelFormat::RGBA32Uint:
    case PixelFormat::RGBA32Float:
      return 16;
    default:
      return 0;
  }
}

Texture::Texture(const TextureDescriptor& descriptor) : descriptor(descriptor) {
  const size_t pixelBytes = static_cast<size_t>(BytesPerPixel(descriptor.pixelFormat));
  m_Pixels.resize(pixelBytes * static_cast<size_t>(descriptor.width) *
                  static_cast<size_t>(descriptor.height));
}

void Texture::GetBytes(void* destination, size_t bytesPerRow, int x, int y, int width, int height,
                       int level) const {
  const size_t pixelBytes = static_cast<size_t>(BytesPerPixel(descriptor.pixelFormat));
  auto* out = static_cast<uint8_t*>(destination);
  for (int row = 0; row < height; ++row) {
    uint8_t* line = out + bytesPerRow * static_cast<size_t>(row);
    std::memset(line, 0, pixelBytes * static_cast<size_t>(std::max(width, 0)));
    const int sourceRow = y + row;
    if (level != 0 || sourceRow < 0 || sourceRow >= descriptor.height) continue;
    const int first = std::max(x, 0), last = std::min(x + width, descriptor.width);
    if (first >= last) continue;
    const size_t sourceOffset = (static_cast<size_t>(sourceRow) * descriptor.width + first) * pixelBytes;
    std::memcpy(line + static_cast<size_t>(first - x) * pixelBytes, m_Pixels.data() + sourceOffset,
                static_cast<size_t>(last - first) * pixelBytes);
  }
}

void Texture::ReplaceRegion(int x, int y, int width, int height, int level, int slice, int depthIndex,
                            const void* bytes, size_t bytesPerRow, size_t bytesPerImage) {
  const size_t size =
      bytesPerRow != 0 ? bytesPerRow * static_cast<size_t>(std::max(height, 0)) : bytesPerImage;
  const auto* first = static_cast<const uint8_t*>(bytes);
  m_Replacements.push_back(
      {x, y, width, height, level, slice, depthIndex, bytesPerRow,
       first != nullptr ? std::vector<uint8_t>(first, first + size) : std::vector<uint8_t>()});
  if (first == nullptr || level != 0 || slice != 0 || depthIndex != 0 || bytesPerRow == 0) return;
  WritePixels(x, y, width, height, first, bytesPerRow);
}

void Texture::WritePixels(int x, int y, int width, int height, const uint8_t* bytes, size_t bytesPerRow) {
  const size_t pixelBytes = static_cast<size_t>(BytesPerPixel(descriptor.pixelFormat));
  const int left = std::max(x, 0), right = std::min(x + width, descriptor.width);
  if (pixelBytes == 0 || left >= right) return;
  for (int row = 0; row < height; ++row) {
    const int targetRow = y + row;
    if (targetRow < 0 || targetRow >= descriptor.height) continue;
    std::memcpy(m_Pixels.data() + (static_cast<size_t>(targetRow) * descriptor.width + left) * pixelBytes,
                bytes + bytesPerRow * static_cast<size_t>(row) + static_cast<size_t>(left - x) * pixelBytes,
                static_cast<size_t>(right - left) * pixelBytes);
  }
}

void Texture::CopyPixelsFrom(const Texture& source, int x, int y, int width, int height, int destX,
                             int destY) {
  const int pixelBytes = BytesPerPixel(descriptor.pixelFormat);
  if (width <= 0 || height <= 0 || pixelBytes == 0 ||
      pixelBytes != BytesPerPixel(source.descriptor.pixelFormat))
    return;
  const size_t rowBytes = static_cast<size_t>(pixelBytes) * static_cast<size_t>(width);
  std::vector<uint8_t> region(rowBytes * static_cast<size_t>(height));
  source.GetBytes(region.data(), rowBytes, x, y, width, height, 0);
  WritePixels(destX, destY, width, height, region.data(), rowBytes);
}

int CommandEncoder::Count(const std::string& name) const {
  int count = 0;
  for (const RecordedCommand& command : m_Commands)
    count += command.name == name ? 1 : 0;
  return count;
}

void CommandEncoder::Record(std::string name, std::vector<double> args, const void* object) {
  if (m_Ended) return;
  m_Commands.push_back({std::move(name), std::move(args), object});
}

void RenderCommandEncoder::SetRenderPipelineState(const std::shared_ptr<RenderPipelineState>& state) {
  if (HasEnded()) return;
  pipelineState = state;
  Record("setRenderPipelineState", {}, state.get());
}

void RenderCommandEncoder::SetDepthStencilState(const std::shared_ptr<DepthStencilState>& state) {
  if (HasEnded()) return;
  depthStencilState = state;
  Record("setDepthStencilState", {}, state.get());
}

void RenderCommandEncoder::SetStencilReferenceValue(uint32_t value) {
  Record("setStencilReferenceValue", {static_cast<double>(value)});
}

void RenderCommandEncoder::SetViewport(double x, double y, double width, double height, double znear,
                                       double zfar) {
  Record("setViewport", {x, y, width, height, znear, zfar});
}

void RenderCommandEncoder::SetScissorRect(int x, int y, int width, int height) {
  Record("setScissorRect", {double(x), double(y), double(width), double(height)});
}

void RenderCommandEncoder::SetCullMode(CullMode mode) {
  Record("setCullMode", {static_cast<double>(mode)});
}

void RenderCommandEncoder::SetFrontFacingWinding(Winding winding) {
  Record("setFrontFacingWinding", {static_cast<double>(winding)});
}

void RenderCommandEncoder::SetDepthBias(float bias, float slopeScale, float clamp) {
  Record("setDepthBias", {bias, slopeScale, clamp});
}

void RenderCommandEncoder::SetTriangleFillMode(TriangleFillMode mode) {
  Record("setTriangleFillMode", {static_cast<double>(mode)});
}

void RenderCommandEncoder::SetVertexBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset, int index) {
  Record("setVertexBuffer", {static_cast<double>(offset), static_cast<double>(index)}, buffer.get());
}

void RenderCommandEncoder::SetFragmentBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset,
                                             int index) {
  Record("setFragmentBuffer", {static_cast<double>(offset), static_cast<double>(index)}, buffer.get());
}

void RenderCommandEncoder::SetVertexTexture(const std::shared_ptr<Texture>& texture, int index) {
  Record("setVertexTexture", {static_cast<double>(index)}, texture.get());
}

void RenderCommandEncoder::SetVertexSamplerState(const std::shared_ptr<SamplerState>& sampler, int index) {
  Record("setVertexSamplerState", {static_cast<double>(index)}, sampler.get());
}

void RenderCommandEncoder::SetFragmentTexture(const std::shared_ptr<Texture>& texture, int index) {
  Record("setFragmentTexture", {static_cast<double>(index)}, texture.get());
}

void RenderCommandEncoder::SetFragmentSamplerState(const std::shared_ptr<SamplerState>& sampler, int index) {
  Record("setFragmentSamplerState", {static_cast<double>(index)}, sampler.get());
}

void RenderCommandEncoder::DrawPrimitives(int primitiveType, int vertexStart, int vertexCount) {
  Record("drawPrimitives", {double(primitiveType), double(vertexStart), double(vertexCount)});
}

void RenderCommandEncoder::DrawIndexedPrimitives(int primitiveType, int indexCount, int indexType,
                                                 const std::shared_ptr<Buffer>& indexBuffer,
                                                 size_t indexBufferOffset) {
  Record(
      "drawIndexedPrimitives",
      {double(primitiveType), double(indexCount), double(indexType), static_cast<double>(indexBufferOffset)},
      indexBuffer.get());
}

void BlitCommandEncoder::GenerateMipmapsForTexture(const std::shared_ptr<Texture>& texture) {
  Record("generateMipmapsForTexture", {}, texture.get());
}

void BlitCommandEncoder::CopyFromTexture(const std::shared_ptr<Texture>& source, int sourceSlice,
                                         int sourceLevel, int x, int y, int width, int height,
                                         const std::shared_ptr<Texture>& destination, int destinationSlice,
                                         int destinationLevel, int destX, int destY) {
  if (HasEnded()) return;
  Record("copyFromTexture",
         {double(sourceSlice), double(sourceLevel), double(x), double(y), double(width), double(height),
          double(destinationSlice), double(destinationLevel), double(destX), double(destY)},
         destination.get());
  if (source == nullptr || destination == nullptr) return;
  if (sourceSlice == 0 && sourceLevel == 0 && destinationSlice == 0 && destinationLevel == 0)
    destination->CopyPixelsFrom(*source, x, y, width, height, destX, destY);
}

std::shared_ptr<RenderCommandEncoder> CommandBuffer::RenderCommandEncoderWithDescriptor(
    const RenderPassDescriptor& pass) {
  m_RenderEncoders.push_back(std::make_shared<RenderCommandEncoder>(pass));
  return m_RenderEncoders.back();
}

std::shared_ptr<BlitCommandEncoder> CommandBuffer::NewBlitCommandEncoder() {
  m_BlitEncoders.push_back(std::make_shared<mtl::BlitCommandEncoder>());
  return m_BlitEncoders.back();
}

void CommandBuffer::FireCompletedHandlers() {
  // Handlers may add handlers; each runs once.
  std::vector<Handler> handlers;
  handlers.swap(m_Handlers);
  for (Handler& handler : handlers)
    handler(*this);
}

std::shared_ptr<CommandBuffer> CommandQueue::NewCommandBuffer() {
  m_Buffers.push_back(std::make_shared<mtl::CommandBuffer>());
  return m_Buffers.back();
}

std::shared_ptr<Buffer> Device::NewBuffer(const void* bytes, size_t length) const {
  auto buffer = std::make_shared<Buffer>(length);
  if (bytes != nullptr && length != 0) std::memcpy(buffer->Contents(), bytes, length);
  return buffer;
}

std::shared_ptr<Texture> Device::NewTexture(const TextureDescriptor& descriptor) const {
  if (descriptor.width <= 0 || descriptor.height <= 0 || descriptor.pixelFormat == PixelFormat::Invalid)
    return nullptr;
  return std::make_shared<Texture>(descriptor);
}

std::shared_ptr<Library> Device::NewLibraryWithSource(const std::string& source, Error* error) const {
  if (source.empty()) {
    if (error != nullptr) *error = {"Compilation failed", "The library source is empty"};
    return nullptr;
  }
  return std::make_shared<Library>(source);
}

std::shared_ptr<RenderPipelineState> Device::NewRenderPipelineState(
    const RenderPipelineDescriptor& descriptor, Error* error) {
  ++m_PipelineStateRequests;
  const char* reason = nullptr;
  if (descriptor.vertexFunction == nullptr) {
    reason = "No vertex function";
  } else {
    bool anyTarget = descriptor.depthAttachmentPixelFormat != PixelFormat::Invalid ||
                     descriptor.stencilAttachmentPixelFormat != PixelFormat::Invalid;
    for (const auto& attachment : descriptor.colorAttachments)
      anyTarget = anyTarget || (attachment && attachment->pixelFormat != PixelFormat::Invalid);
    if (!anyTarget) reason = "No render target pixel format";
  }
  if (reason != nullptr) {
    if (error != nullptr) *error = {"Failed to create pipeline state", reason};
    return nullptr;
  }
  return std::make_shared<RenderPipelineState>(RenderPipelineState{descriptor});
}

std::shared_ptr<DepthStencilState> Device::NewDepthStencilState(const DepthStencilDescriptor& descriptor) {
  ++m_DepthStencilStatesCreated;
  return std::make_shared<DepthStencilState>(DepthStencilState{descriptor});
}

}  // namespace mtl
