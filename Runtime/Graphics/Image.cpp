#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/TextureFormats.h"

namespace {

constexpr int kImageAlignment = 16;

BlitSurface SurfaceOf(const ImageReference& image) {
  return {image.GetWidth(), image.GetHeight(), image.GetRowBytes(),
          TextureFormatToPixelFormatDesc(image.GetFormat()), image.GetImageData()};
}

bool IsFloatFormat(int format) {
  return format == kTexFormatARGBFloat || format == kTexFormatRGBAHalf;
}

template <int Bytes>
void ClearPixels(const ImageReference& image, uint32_t color, uint32_t mask) {
  for (int row = 0; row < image.GetHeight(); ++row) {
    uint8_t* p = image.GetRowPtr(row);
    for (int x = 0; x < image.GetWidth(); ++x, p += Bytes) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, p, Bytes);  // little-endian, as the descriptors read pixels
      pixel = (pixel & ~mask) | (color & mask);
      std::memcpy(p, &pixel, Bytes);
    }
  }
}

}  // namespace

ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes) {
  const bool valid = data != nullptr && width > 0 && height > 0 && IsImageFormat(format);
  m_Data = valid ? static_cast<uint8_t*>(data) : nullptr;
}

bool ImageReference::IsImageFormat(int format) {
  return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24) || format == kTexFormatRGBA4444 ||
         format == kTexFormatBGRA32 || format == kTexFormatRGBAHalf;
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const {
  if (m_Data == nullptr) return ImageReference(0, 0, 0, m_Format, nullptr);
  x = std::clamp(x, 0, m_Width);
  y = std::clamp(y, 0, m_Height);
  const int clippedWidth = std::max(0, static_cast<int>(std::min<int64_t>(int64_t{x} + width, m_Width) - x));
  const int clippedHeight =
      std::max(0, static_cast<int>(std::min<int64_t>(int64_t{y} + height, m_Height) - y));
  uint8_t* start = GetRowPtr(y) + static_cast<intptr_t>(x) * GetBytesFromTextureFormat(m_Format);
  return ImageReference(clippedWidth, clippedHeight, m_RowBytes, m_Format, start);
}

void ImageReference::BlitImage(const ImageReference& source, ImageBlitMode mode) {
  if (m_Data == nullptr || source.m_Data == nullptr) return;
  BlitSurfaces(SurfaceOf(*this), SurfaceOf(source), mode);
}

void ImageReference::BlitImageAt(int x, int y, const ImageReference& source) {
  if (m_Data == nullptr || source.m_Data == nullptr) return;
  const int64_t left = std::max<int64_t>(0, x), top = std::max<int64_t>(0, y);
  const int64_t right = std::min<int64_t>(m_Width, int64_t{x} + source.m_Width);
  const int64_t bottom = std::min<int64_t>(m_Height, int64_t{y} + source.m_Height);
  if (right <= left || bottom <= top) return;
  const int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
  const ImageReference to = ClipImage(static_cast<int>(left), static_cast<int>(top), width, height);
  const ImageReference from =
      source.ClipImage(static_cast<int>(left - x), static_cast<int>(top - y), width, height);
  BlitSurfaces(SurfaceOf(to), SurfaceOf(from), kImageBlitCopy);
}

void ImageReference::FlipImageY() {
  if (m_Data == nullptr) return;
  // Whole pixels (or their float elements) move together, so a swap of the row bytes is the same thing.
  const size_t rowLength = static_cast<size_t>(m_Width) * GetBytesFromTextureFormat(m_Format);
  for (int top = 0, bottom = m_Height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(GetRowPtr(top), GetRowPtr(top) + rowLength, GetRowPtr(bottom));
}

void ImageReference::ClearImage(const ColorRGBA32& color, int clearFlags) {
  if (m_Data == nullptr) return;
  if (IsFloatFormat(m_Format)) {
    ErrorString("Clearing float images not supported in player");
    return;
  }
  // The colour as a BGRA32 word, converted to this layout by the integer channel rule.
  const uint32_t bgra = uint32_t{color.a} << 24 | uint32_t{color.r} << 16 | uint32_t{color.g} << 8 | color.b;
  const PixelFormatDesc desc = TextureFormatToPixelFormatDesc(m_Format);
  const BlitRowConversion rule =
      SelectBlitRowFunction(desc, TextureFormatToPixelFormatDesc(kTexFormatBGRA32), 2);
  uint32_t converted = 0;
  for (int channel = 0; channel < 4; ++channel)
    converted |= ((bgra >> rule.rightShift[channel]) << rule.leftShift[channel]) & rule.mask[channel];
  uint32_t mask = 0;
  if ((clearFlags & kClearColor) != 0)
    mask |= desc.masks[PixelFormatDesc::kRed] | desc.masks[PixelFormatDesc::kGreen] |
            desc.masks[PixelFormatDesc::kBlue];
  if ((clearFlags & kClearAlpha) != 0) mask |= desc.masks[PixelFormatDesc::kAlpha];
  switch (desc.BytesPerPixel()) {
    case 1:
      return ClearPixels<1>(*this, converted, mask);
    case 2:
      return ClearPixels<2>(*this, converted, mask);
    case 3:
      return ClearPixels<3>(*this, converted, mask);
    default:
      return ClearPixels<4>(*this, converted, mask);
  }
}

Image::Image(int width, int height, int format) {
  m_Format = format;
  m_Width = width;
  m_Height = height;
  m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
  Allocate();
}

Image::~Image() {
  ORVEX_FREE(kMemTexture, m_Data);
}

void Image::Allocate() {
  m_Data = nullptr;
  if (m_Width <= 0 || m_Height <= 0 || !IsImageFormat(m_Format)) return;
  const size_t bytes =
      static_cast<size_t>(m_RowBytes) * static_cast<size_t>(m_Height) + ImageAllocationPadding();
  m_Data = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemTexture, bytes, kImageAlignment));
}

void Image::SetStorage(int width, int height, int format, bool exactSize) {
  const int64_t oldSize = int64_t{GetBytesFromTextureFormat(m_Format)} + int64_t{m_RowBytes} * m_Height;
  m_Format = format;
  m_Width = width;
  m_Height = height;
  m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
  const int64_t newSize = int64_t{GetBytesFromTextureFormat(format)} + int64_t{m_RowBytes} * height;
  const bool valid = width > 0 && height > 0 && IsImageFormat(format);
  const bool keep = m_Data != nullptr && valid && (exactSize ? oldSize == newSize : oldSize >= newSize);
  if (keep) return;
  ORVEX_FREE(kMemTexture, m_Data);
  Allocate();
}

void Image::ReformatImage(const ImageReference& source, int width, int height, int format,
                          ImageBlitMode mode) {
  Image replacement(width, height, format);
  replacement.BlitImage(source, mode);
  // The old pixels go only now, so the source may have been this image.
  std::swap(m_Format, replacement.m_Format);
  std::swap(m_Width, replacement.m_Width);
  std::swap(m_Height, replacement.m_Height);
  std::swap(m_RowBytes, replacement.m_RowBytes);
  std::swap(m_Data, replacement.m_Data);
}

void Image::ReformatImage(int width, int height, int format, ImageBlitMode mode) {
  if (width == m_Width && height == m_Height && format == m_Format) return;
  ReformatImage(*this, width, height, format, mode);
}
