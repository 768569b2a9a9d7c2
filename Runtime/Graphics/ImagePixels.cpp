#include "Runtime/Graphics/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormats.h"

// Coordinates and sizes come in x/y and width/height pairs, as everywhere in the image code.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)

namespace {

constexpr const char* kUnsupportedReadFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
constexpr const char* kUnsupportedWriteFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
constexpr ColorRGBA32 kWhite32{255, 255, 255, 255};
constexpr ColorRGBAf kWhite{1, 1, 1, 1};
constexpr int kDXTBlockSide = 4;

bool IsDXT(int format) {
  return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

int DXTBlockBytes(int format) {
  return format == kTexFormatDXT1 ? 8 : 16;
}

// Out-of-range coordinates move both axes: to the edge, or to the non-negative remainder.
void AddressPixel(int width, int height, bool clamp, int& x, int& y) {
  if (x >= 0 && y >= 0 && x < width && y < height) return;
  const auto wrap = [clamp](int value, int size) {
    if (size <= 0) return 0;
    if (clamp) return std::clamp(value, 0, size - 1);
    const int remainder = value % size;
    return remainder < 0 ? remainder + size : remainder;
  };
  x = wrap(x, width);
  y = wrap(y, height);
}

uint16_t ReadWord(const uint8_t* pixel) {
  uint16_t word;
  std::memcpy(&word, pixel, sizeof(word));
  return word;
}

// Nibbles of a 16-bit pixel's bytes: the low one widens to n × 17, the high one only to n × 16.
uint8_t LowNibble(uint8_t byte) {
  return static_cast<uint8_t>((byte & 0x0F) * 17);
}
uint8_t HighNibble(uint8_t byte) {
  return static_cast<uint8_t>(byte & 0xF0);
}

ColorRGBA32 Read565(const uint8_t* pixel) {
  const int word = ReadWord(pixel);
  const int r = word >> 11, g = (word >> 5) & 0x3F, b = word & 0x1F;
  return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
          static_cast<uint8_t>(b << 3 | b >> 2), 255};
}

// The pixel's channels as r, g, b, a bytes; false for formats without a byte reader.
bool ReadPixelBytes(const uint8_t* p, int format, ColorRGBA32& out) {
  switch (format) {
    case kTexFormatAlpha8:
      out = {255, 255, 255, p[0]};
      return true;
    case kTexFormatARGB4444:
      out = {LowNibble(p[1]), HighNibble(p[0]), LowNibble(p[0]), HighNibble(p[1])};
      return true;
    case kTexFormatRGB24:
      out = {p[0], p[1], p[2], 255};
      return true;
    case kTexFormatRGBA32:
      out = {p[0], p[1], p[2], p[3]};
      return true;
    case kTexFormatARGB32:
      out = {p[1], p[2], p[3], p[0]};
      return true;
    case kTexFormatRGB565:
      out = Read565(p);
      return true;
    case kTexFormatRGBA4444:
      out = {HighNibble(p[1]), LowNibble(p[1]), HighNibble(p[0]), LowNibble(p[0])};
      return true;
    case kTexFormatBGRA32:
      out = {p[2], p[1], p[0], p[3]};
      return true;
    default:
      return false;
  }
}

ColorRGBAf ToFloat(const ColorRGBA32& c) {
  constexpr float kScale = 1.0f / 255.0f;
  return {static_cast<float>(c.r) * kScale, static_cast<float>(c.g) * kScale,
          static_cast<float>(c.b) * kScale, static_cast<float>(c.a) * kScale};
}

template <class Byte>
Byte* PixelAt(Byte* data, int width, int format, int x, int y) {
  const int bytesPerPixel = GetBytesFromTextureFormat(format);
  return data + static_cast<intptr_t>(y) * GetRowBytesFromWidthAndFormat(width, format) +
         static_cast<intptr_t>(x) * bytesPerPixel;
}

// Decodes the DXT blocks covering columns [bx0, bx1) of block rows [by0, by1) into an RGBA32 buffer of
// (bx1 - bx0) × 4 pixels per row; false when the decoder cannot answer the format.
bool DecodeDXTBlocks(const uint8_t* data, int width, int format, int bx0, int by0, int bx1, int by1,
                     std::vector<uint8_t>& rgba) {
  const int blocksPerRow = (width + kDXTBlockSide - 1) / kDXTBlockSide;
  const int blockBytes = DXTBlockBytes(format);
  const int stripWidth = (bx1 - bx0) * kDXTBlockSide;
  const size_t stripBytes = static_cast<size_t>(stripWidth) * kDXTBlockSide * 4;
  rgba.resize(stripBytes * (by1 - by0));
  for (int by = by0; by < by1; ++by) {
    const uint8_t* blocks = data + (static_cast<intptr_t>(by) * blocksPerRow + bx0) * blockBytes;
    if (!DecompressNativeTextureFormat(format, stripWidth, kDXTBlockSide, blocks,
                                       static_cast<size_t>(bx1 - bx0) * blockBytes, stripWidth, kDXTBlockSide,
                                       rgba.data() + stripBytes * (by - by0)))
      return false;
  }
  return true;
}

bool ReadDXTBlock(const uint8_t* data, int width, int format, int x, int y, int blockWidth, int blockHeight,
                  ColorRGBAf* colors) {
  const int bx0 = x / kDXTBlockSide, by0 = y / kDXTBlockSide;
  const int bx1 = (x + blockWidth + kDXTBlockSide - 1) / kDXTBlockSide;
  const int by1 = (y + blockHeight + kDXTBlockSide - 1) / kDXTBlockSide;
  std::vector<uint8_t> rgba;
  if (!DecodeDXTBlocks(data, width, format, bx0, by0, bx1, by1, rgba)) {
    ErrorString(kUnsupportedReadFormat);
    return false;
  }
  const int decodedWidth = (bx1 - bx0) * kDXTBlockSide;
  for (int row = 0; row < blockHeight; ++row) {
    const uint8_t* source =
        rgba.data() +
        (static_cast<size_t>(y + row - by0 * kDXTBlockSide) * decodedWidth + (x - bx0 * kDXTBlockSide)) * 4;
    for (int column = 0; column < blockWidth; ++column, source += 4)
      colors[row * blockWidth + column] = ToFloat({source[0], source[1], source[2], source[3]});
  }
  return true;
}

// One row of pixels converted with the format's reader chosen once for the row.
template <class Reader>
void ReadRow(const uint8_t* source, int count, int bytesPerPixel, ColorRGBAf* out, Reader read) {
  for (int i = 0; i < count; ++i, source += bytesPerPixel)
    out[i] = ToFloat(read(source));
}

bool ReadUncompressedRow(const uint8_t* source, int count, int format, ColorRGBAf* out) {
  const int bpp = GetBytesFromTextureFormat(format);
  switch (format) {
    case kTexFormatAlpha8:
      ReadRow(source, count, bpp, out, [](const uint8_t* p) { return ColorRGBA32{255, 255, 255, p[0]}; });
      return true;
    case kTexFormatRGB24:
      ReadRow(source, count, bpp, out, [](const uint8_t* p) { return ColorRGBA32{p[0], p[1], p[2], 255}; });
      return true;
    case kTexFormatRGBA32:
      ReadRow(source, count, bpp, out, [](const uint8_t* p) { return ColorRGBA32{p[0], p[1], p[2], p[3]}; });
      return true;
    case kTexFormatARGB32:
      ReadRow(source, count, bpp, out, [](const uint8_t* p) { return ColorRGBA32{p[1], p[2], p[3], p[0]}; });
      return true;
    case kTexFormatRGB565:
      ReadRow(source, count, bpp, out, Read565);
      return true;
    case kTexFormatBGRA32:
      ReadRow(source, count, bpp, out, [](const uint8_t* p) { return ColorRGBA32{p[2], p[1], p[0], p[3]}; });
      return true;
    default:
      return false;
  }
}

bool IsBlockReadable(int format) {
  return IsDXT(format) || format == kTexFormatAlpha8 || format == kTexFormatRGB24 ||
         format == kTexFormatRGBA32 || format == kTexFormatARGB32 || format == kTexFormatRGB565 ||
         format == kTexFormatBGRA32;
}

bool IsWritable(int format) {
  return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
         format == kTexFormatARGB32 || format == kTexFormatRGB565;
}

// 0 below 0 (and for NaN), 255 above 1, else rounded.
uint8_t ChannelByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value > 1.0f) return 255;
  return static_cast<uint8_t>(std::floor(value * 255.0f + 0.5f));
}

int Channel565(float value, int maximum) {
  if (!(value > 0.0f)) return 0;
  if (value > 1.0f) return maximum;
  return static_cast<int>(std::floor(value * static_cast<float>(maximum) + 0.5f));
}

// Writes one colour at p in a writable format.
void WritePixel(uint8_t* p, int format, const ColorRGBAf& c) {
  switch (format) {
    case kTexFormatAlpha8:
      p[0] = ChannelByte(c.a);
      break;
    case kTexFormatRGB24:
      p[0] = ChannelByte(c.r), p[1] = ChannelByte(c.g), p[2] = ChannelByte(c.b);
      break;
    case kTexFormatRGBA32:
      p[0] = ChannelByte(c.r), p[1] = ChannelByte(c.g), p[2] = ChannelByte(c.b), p[3] = ChannelByte(c.a);
      break;
    case kTexFormatARGB32:
      p[0] = ChannelByte(c.a), p[1] = ChannelByte(c.r), p[2] = ChannelByte(c.g), p[3] = ChannelByte(c.b);
      break;
    case kTexFormatRGB565: {
      const auto word =
          static_cast<uint16_t>(Channel565(c.r, 31) << 11 | Channel565(c.g, 63) << 5 | Channel565(c.b, 31));
      std::memcpy(p, &word, sizeof(word));
      break;
    }
    default:
      break;
  }
}

template <class Writer>
void WriteRow(uint8_t* destination, int count, int bytesPerPixel, const ColorRGBAf* colors, Writer write) {
  for (int i = 0; i < count; ++i, destination += bytesPerPixel)
    write(destination, colors[i]);
}

void WriteUncompressedRow(uint8_t* destination, int count, int format, const ColorRGBAf* colors) {
  const int bpp = GetBytesFromTextureFormat(format);
  switch (format) {
    case kTexFormatAlpha8:
      WriteRow(destination, count, bpp, colors,
               [](uint8_t* p, const ColorRGBAf& c) { WritePixel(p, kTexFormatAlpha8, c); });
      break;
    case kTexFormatRGB24:
      WriteRow(destination, count, bpp, colors,
               [](uint8_t* p, const ColorRGBAf& c) { WritePixel(p, kTexFormatRGB24, c); });
      break;
    case kTexFormatRGBA32:
      WriteRow(destination, count, bpp, colors,
               [](uint8_t* p, const ColorRGBAf& c) { WritePixel(p, kTexFormatRGBA32, c); });
      break;
    case kTexFormatARGB32:
      WriteRow(destination, count, bpp, colors,
               [](uint8_t* p, const ColorRGBAf& c) { WritePixel(p, kTexFormatARGB32, c); });
      break;
    case kTexFormatRGB565:
      WriteRow(destination, count, bpp, colors,
               [](uint8_t* p, const ColorRGBAf& c) { WritePixel(p, kTexFormatRGB565, c); });
      break;
    default:
      break;
  }
}

// The rectangle's bounds message names the last failing edge check, in the order x, y, right, bottom.
bool CheckRectangleBounds(int width, int height, int x, int y, int blockWidth, int blockHeight) {
  std::string message;
  if (x < 0) message = FormatString("Texture rectangle is out of bounds (%d < 0)", x);
  if (y < 0) message = FormatString("Texture rectangle is out of bounds (%d < 0)", y);
  if (int64_t{x} + blockWidth > width)
    message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
  if (int64_t{y} + blockHeight > height)
    message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
  if (message.empty()) return true;
  ErrorString(message);
  return false;
}

}  // namespace

ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y) {
  AddressPixel(width, height, clamp, x, y);
  if (IsDXT(format)) {
    const int bx = x / kDXTBlockSide, by = y / kDXTBlockSide;
    std::vector<uint8_t> rgba;
    if (!DecodeDXTBlocks(data, width, format, bx, by, bx + 1, by + 1, rgba)) {
      ErrorString(kUnsupportedReadFormat);
      return kWhite32;
    }
    const uint8_t* texel =
        rgba.data() + static_cast<size_t>((y % kDXTBlockSide) * kDXTBlockSide + x % kDXTBlockSide) * 4;
    return {texel[0], texel[1], texel[2], texel[3]};
  }
  ColorRGBA32 color;
  if (!ReadPixelBytes(PixelAt(data, width, format, x, y), format, color)) {
    ErrorString(kUnsupportedReadFormat);
    return kWhite32;
  }
  return color;
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u,
                                 float v) {
  const bool bytes = format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
                     format == kTexFormatARGB32 || format == kTexFormatBGRA32;
  if (!bytes && !IsDXT(format)) {
    ErrorString(kUnsupportedReadFormat);
    return kWhite;
  }
  const float fx = u * static_cast<float>(width), fy = v * static_cast<float>(height);
  const int x0 = static_cast<int>(fx >= 0 ? fx : fx - 0.99999994f);
  const int y0 = static_cast<int>(fy >= 0 ? fy : fy - 0.99999994f);
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);

  ColorRGBAf samples[4];  // (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1)
  if (IsDXT(format) && x0 >= 0 && y0 >= 0 && x0 + 2 <= width && y0 + 2 <= height) {
    if (!GetImagePixelBlock(data, width, height, format, x0, y0, 2, 2, samples)) return kWhite;
  } else {
    for (int i = 0; i < 4; ++i)
      samples[i] = ToFloat(GetImagePixel(data, width, height, format, clamp, x0 + (i & 1), y0 + (i >> 1)));
  }
  ColorRGBAf result;
  for (int c = 0; c < 4; ++c)
    result[c] = (samples[0][c] * (1 - tx) + samples[1][c] * tx) * (1 - ty) +
                (samples[2][c] * (1 - tx) + samples[3][c] * tx) * ty;
  return result;
}

bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* colors) {
  if (blockWidth < 1 || blockHeight < 1) {
    ErrorString("Width and height must be positive");
    return false;
  }
  if (!CheckRectangleBounds(width, height, x, y, blockWidth, blockHeight)) return false;
  if (!IsBlockReadable(format)) {
    ErrorString(kUnsupportedReadFormat);
    return false;
  }
  if (IsDXT(format)) return ReadDXTBlock(data, width, format, x, y, blockWidth, blockHeight, colors);
  for (int row = 0; row < blockHeight; ++row)
    ReadUncompressedRow(PixelAt(data, width, format, x, y + row), blockWidth, format,
                        colors + static_cast<ptrdiff_t>(row) * blockWidth);
  return true;
}

void SetImagePixel(const ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& color) {
  const int format = image.GetFormat();
  if (!IsWritable(format)) {
    ErrorString(kUnsupportedWriteFormat);
    return;
  }
  AddressPixel(image.GetWidth(), image.GetHeight(), clamp, x, y);
  WritePixel(image.GetRowPtr(y) + static_cast<intptr_t>(x) * GetBytesFromTextureFormat(format), format,
             color);
}

bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors) {
  const char* error = nullptr;
  // Compressed formats are refused before anything else is checked, other unwritable formats last.
  if (IsCompressedTextureFormat(format))
    error = kUnsupportedWriteFormat;  // NOLINT(bugprone-branch-clone)
  else if (blockWidth < 1 || blockHeight < 1)
    error = "Width and height must be positive";
  else if (colorCount < int64_t{blockWidth} * blockHeight)
    error = "Array size must be at least width*height";
  else if (x < 0 || y < 0 || int64_t{x} + blockWidth > width || int64_t{y} + blockHeight > height)
    error = "Texture rectangle is out of bounds";
  else if (!IsWritable(format))
    error = kUnsupportedWriteFormat;
  if (error != nullptr) {
    ErrorString(error);
    return false;
  }
  for (int row = 0; row < blockHeight; ++row)
    WriteUncompressedRow(PixelAt(data, width, format, x, y + row), blockWidth, format,
                         colors + static_cast<ptrdiff_t>(row) * blockWidth);
  return true;
}

// NOLINTEND(bugprone-easily-swappable-parameters)
