#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureFormat.h"

namespace {

struct RGBA {
  uint8_t r, g, b, a;
};

uint16_t ReadWord(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void WriteWord(uint8_t* p, unsigned value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

// Widens an n-bit channel to 8 bits by repeating its top bits.
uint8_t Expand(unsigned value, int bits) {
  const unsigned widened = value << (8 - bits);
  return static_cast<uint8_t>(widened | (widened >> bits));
}

RGBA ReadPixel(int format, const uint8_t* p) {
  switch (format) {
    case 1:
      return {255, 255, 255, p[0]};
    case 2: {
      const uint16_t w = ReadWord(p);
      return {Expand((w >> 8) & 15, 4), Expand((w >> 4) & 15, 4), Expand(w & 15, 4), Expand(w >> 12, 4)};
    }
    case 3:
      return {p[0], p[1], p[2], 255};
    case 4:
      return {p[0], p[1], p[2], p[3]};
    case 5:
      return {p[1], p[2], p[3], p[0]};
    case 7: {
      const uint16_t w = ReadWord(p);
      return {Expand(w >> 11, 5), Expand((w >> 5) & 63, 6), Expand(w & 31, 5), 255};
    }
    case 8:
      return {p[2], p[1], p[0], 255};
    case 13: {
      const uint16_t w = ReadWord(p);
      return {Expand(w >> 12, 4), Expand((w >> 8) & 15, 4), Expand((w >> 4) & 15, 4), Expand(w & 15, 4)};
    }
    case 14:
      return {p[2], p[1], p[0], p[3]};
  }
  return {0, 0, 0, 0};
}

void WritePixel(int format, uint8_t* p, RGBA c) {
  switch (format) {
    case 1:
      p[0] = c.a;
      break;
    case 2:
      WriteWord(p, (c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4);
      break;
    case 3:
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
      break;
    case 4:
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      break;
    case 5:
      p[0] = c.a, p[1] = c.r, p[2] = c.g, p[3] = c.b;
      break;
    case 7:
      WriteWord(p, (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
      break;
    case 8:
      p[0] = c.b, p[1] = c.g, p[2] = c.r;
      break;
    case 13:
      WriteWord(p, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | c.a >> 4);
      break;
    case 14:
      p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
      break;
  }
}

int BlockBytes(int format) {
  switch (format) {
    case 10:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46:
      return 8;
    case 11:
    case 12:
    case 36:
    case 43:
    case 44:
    case 47:
      return 16;
  }
  return 0;
}

}  // namespace

ImageReference::ImageReference(int width, int height, int rowBytes, int format, void* data)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes) {
  const bool valid = data != nullptr && width > 0 && height > 0 && IsImageFormat(format);
  m_Data = valid ? static_cast<uint8_t*>(data) : nullptr;
}

bool ImageReference::IsImageFormat(int format) {
  return (format >= 1 && format <= 5) || format == 7 || format == 8 || format == 13 || format == 14;
}

void ImageReference::BlitImage(const ImageReference& source) {
  BlitImageAt(0, 0, source);
}

void ImageReference::BlitImageAt(int x, int y, const ImageReference& source) {
  if (m_Data == nullptr || source.m_Data == nullptr) return;
  const int sourceX = std::max(0, -x), sourceY = std::max(0, -y);
  const int destX = std::max(0, x), destY = std::max(0, y);
  const int width = std::min(source.m_Width - sourceX, m_Width - destX);
  const int height = std::min(source.m_Height - sourceY, m_Height - destY);
  if (width <= 0 || height <= 0) return;
  const int sourceBytes = GetBytesFromTextureFormat(source.m_Format);
  const int destBytes = GetBytesFromTextureFormat(m_Format);
  for (int row = 0; row < height; ++row) {
    const uint8_t* in = source.GetRowPtr(sourceY + row) + static_cast<ptrdiff_t>(sourceX) * sourceBytes;
    uint8_t* out = GetRowPtr(destY + row) + static_cast<ptrdiff_t>(destX) * destBytes;
    if (source.m_Format == m_Format) {
      std::memmove(out, in, static_cast<size_t>(width) * destBytes);
      continue;
    }
    for (ptrdiff_t column = 0; column < width; ++column)
      WritePixel(m_Format, out + column * destBytes, ReadPixel(source.m_Format, in + column * sourceBytes));
  }
}

void ImageReference::FlipImageY() {
  if (m_Data == nullptr) return;
  const size_t rowLength = static_cast<size_t>(m_Width) * GetBytesFromTextureFormat(m_Format);
  for (int top = 0, bottom = m_Height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(GetRowPtr(top), GetRowPtr(top) + rowLength, GetRowPtr(bottom));
}

Image::Image(int width, int height, int format) {
  const int bytes = GetBytesFromTextureFormat(format);
  if (width <= 0 || height <= 0 || !IsImageFormat(format)) return;
  m_Format = format;
  m_Width = width;
  m_Height = height;
  m_RowBytes = width * bytes;
  m_Data = static_cast<uint8_t*>(
      ORVEX_MALLOC(kMemTexture, static_cast<size_t>(m_RowBytes) * height + ImageAllocationPadding()));
}

Image::~Image() {
  ORVEX_FREE(kMemTexture, m_Data);
}

int CalculateImageSize(int width, int height, int format) {
  const int64_t w = width, h = height;
  int64_t bytes = 0;
  if (format == 30 || format == 31) {
    bytes = std::max<int64_t>(w, 16) * std::max<int64_t>(h, 8) * 2 / 8;
  } else if (format == 32 || format == 33) {
    bytes = std::max<int64_t>(w, 8) * std::max<int64_t>(h, 8) * 4 / 8;
  } else if (const int block = BlockBytes(format); block != 0) {
    bytes = ((w + 3) / 4) * ((h + 3) / 4) * block;
  } else if (format >= 38 && format <= 40) {
    bytes = 0;
  } else {
    bytes = w * h * GetBytesFromTextureFormat(format);
  }
  return bytes > INT32_MAX || bytes < 0 ? 0 : static_cast<int>(bytes);
}
