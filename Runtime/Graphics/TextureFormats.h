#pragma once

#include <cstdint>

// Names of the texture format values that images, textures and devices share (per-format numbers are in
// Runtime/GfxDevice/TextureFormat.h). Only the image formats carry pixels the blitter converts.
enum TextureFormat : int32_t {
  kTexFormatAlpha8 = 1,
  kTexFormatARGB4444 = 2,
  kTexFormatRGB24 = 3,
  kTexFormatRGBA32 = 4,
  kTexFormatARGB32 = 5,
  kTexFormatARGBFloat = 6,
  kTexFormatRGB565 = 7,
  kTexFormatBGR24 = 8,
  kTexFormatDXT1 = 10,
  kTexFormatDXT3 = 11,
  kTexFormatDXT5 = 12,
  kTexFormatRGBA4444 = 13,
  kTexFormatBGRA32 = 14,
  kTexFormatRGBAHalf = 17,
  kTexFormatPVRTC_RGB2 = 30,
  kTexFormatPVRTC_RGBA2 = 31,
  kTexFormatPVRTC_RGB4 = 32,
  kTexFormatPVRTC_RGBA4 = 33,
  kTexFormatETC_RGB4 = 34,
  kTexFormatETC2_RGB = 45,
  kTexFormatETC2_RGBA1 = 46,
  kTexFormatETC2_RGBA8 = 47,
};

// Block-compressed formats: DXT 10-12, PVRTC and ETC 30-36, ETC2, EAC and ASTC 38-59.
constexpr bool IsCompressedTextureFormat(int format) {
  return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}
// Formats a texture may be created with: 1-14, 17, 30-36 and 38-59.
constexpr bool IsValidTextureFormat(int format) {
  return (format >= 1 && format <= 14) || format == 17 || (format >= 30 && format <= 36) ||
         (format >= 38 && format <= 59);
}
