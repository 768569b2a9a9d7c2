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
