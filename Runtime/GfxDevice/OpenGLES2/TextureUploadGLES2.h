#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

class ImageReference;

// OpenGL ES 2 texture upload: engine texture formats map to unsized GL formats through one table; a format
// the driver cannot take is converted to its fallback, and an unsupported compressed format is decompressed
// on the CPU to RGBA32.

struct UploadFormatChoice {
  int uploadFormat;
  bool compressedUpload;
  bool decompress;
};
UploadFormatChoice ChooseUploadFormat(int format);

// The GL internal format and byte size of one compressed level; internal format 0 when the format has
// none (in that colour space).
struct CompressedLevel {
  GLenum internalFormat;
  int size;
};
CompressedLevel CompressedLevelSize(int format, bool srgb, int width, int height);

// The texture must have been bound on unit 0 by the caller's texture binding (the device does it).
// Every level is checked against the bytes left of dataSize; the walk stops at the first that does not fit.
void UploadTexture2DLevels(GfxTextureId texture, const uint8_t* data, int dataSize, int width, int height,
                           int format, int mipCount, int skipMipLevels, int colorSpace);
void UploadTextureSubData2DLevel(const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                 int height, int format, int colorSpace);
void UploadTextureCubeLevels(GfxTextureId texture, const uint8_t* data, int dataSize, int faceDataSize,
                             int size, int format, int mipCount, int colorSpace);

// Reads a rectangle of the current target into the image at (destX, destY). Only Alpha8, RGB24, RGBA32,
// ARGB32 and RGB565 images can be read; the rectangle is clipped to the image, and nothing is read (false)
// when it lies outside.
bool ReadbackImageGLES2(ImageReference& image, int left, int bottom, int width, int height, int destX,
                        int destY);
