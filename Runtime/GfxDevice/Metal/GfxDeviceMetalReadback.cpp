// Reading pixels back on the Metal device. Metal counts rows from the top, the engine from the bottom.
#include <algorithm>

#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormats.h"

namespace {

int ReadbackFormat(mtl::PixelFormat format) {
  switch (format) {
    case mtl::PixelFormat::RGBA8Unorm:
    case mtl::PixelFormat::RGBA8Unorm_sRGB:
      return kTexFormatRGBA32;
    case mtl::PixelFormat::RGBA16Float:
      return kTexFormatRGBAHalf;
    default:
      return kTexFormatBGRA32;
  }
}

}  // namespace

bool GfxDeviceMetal::ReadbackRect(const RenderSurfaceMetal& surface, int left, int bottom, int width,
                                  int height, Image& image) {
  if (m_Targets.colors[0] != nullptr) m_Targets.colors[0]->ResetHints();
  if (m_Targets.depth != nullptr) m_Targets.depth->ResetHints();
  // The encoder ends but the targets stay: drawing goes on into them after the readback.
  if (m_Encoder != nullptr) {
    m_Encoder->EndEncoding();
    m_Encoder.reset();
    m_EncoderPipeline = nullptr;
    GenerateMipsOfColorTarget();
  }
  if (m_CommandBuffer != nullptr) {
    m_CommandBuffer->Commit();
    m_CommandBuffer->WaitUntilCompleted();
  }
  const std::shared_ptr<mtl::Texture>& source =
      surface.secondTexture != nullptr && surface.colorSurface ? surface.secondTexture : surface.texture;
  if (source == nullptr || width <= 0 || height <= 0) return false;
  const int format = ReadbackFormat(source->descriptor.pixelFormat);
  image.SetStorage(width, height, format, true);
  source->GetBytes(image.GetImageData(), static_cast<size_t>(image.GetRowBytes()), left,
                   surface.height - bottom - height, width, height, 0);
  image.FlipImageY();
  return true;
}

void GfxDeviceMetal::ResumeAfterReadback() {
  if (m_PassState != kPassEnded) m_PassState = kTargetsSet;
  m_CommandBuffer.reset();
  EnsureCommandBuffer();
  InvalidateState();
}

bool GfxDeviceMetal::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba) {
  Image pixels;
  const bool read = ReadbackRect(m_BackBufferColorRecord, left, bottom, width, height, pixels);
  if (read && rgba != nullptr)
    ImageReference(width, height, width * 4, kTexFormatRGBA32, rgba).BlitImage(pixels);
  ResumeAfterReadback();
  return true;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                   int destX, int destY) {
  Image pixels;
  const RenderSurfaceMetal* color = m_Targets.colors[0];
  if (color != nullptr && ReadbackRect(*color, left, bottom, width, height, pixels))
    image.BlitImageAt(destX, destY, pixels);
  ResumeAfterReadback();
  return true;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle surface, int x, int y, int width, int height) {
  auto* destination = static_cast<RenderSurfaceMetal*>(surface);
  RenderSurfaceMetal* color = m_Targets.colors[0];
  if (m_Encoder == nullptr || color == nullptr || destination == nullptr || destination->texture == nullptr)
    return;
  const std::shared_ptr<mtl::Texture>& source =
      color->secondTexture != nullptr ? color->secondTexture : color->texture;
  if (source == nullptr) return;
  if (source->descriptor.pixelFormat != destination->texture->descriptor.pixelFormat) {
    // Through the CPU: the target's pixels, rows top first as Metal keeps them, as half floats.
    Image pixels;
    if (ReadbackRect(*color, x, y, width, height, pixels)) {
      pixels.FlipImageY();
      Image converted;
      converted.SetStorage(width, height, kTexFormatRGBAHalf, true);
      converted.BlitImage(pixels);
      destination->texture->ReplaceRegion(0, 0, width, height, 0, 0, 0, converted.GetImageData(),
                                          static_cast<size_t>(converted.GetRowBytes()), 0);
    }
    m_CommandBuffer.reset();
    EnsureCommandBuffer();
  } else {
    color->ResetHints();
    if (m_Targets.depth != nullptr) m_Targets.depth->ResetHints();
    m_Encoder->EndEncoding();
    m_Encoder.reset();
    m_EncoderPipeline = nullptr;
    const std::shared_ptr<mtl::BlitCommandEncoder> blit = m_CommandBuffer->NewBlitCommandEncoder();
    // The region's origin is taken as given: this path does not flip it.
    blit->CopyFromTexture(source, 0, 0, x, y, width, height, destination->texture, 0, 0, 0, 0);
    blit->EndEncoding();
  }
  m_PassState = kTargetsSet;
  InvalidateState();
}
