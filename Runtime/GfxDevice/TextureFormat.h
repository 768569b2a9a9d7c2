#pragma once

#include <cstdint>

// Per-format numbers that the texture classes, the image code and the graphics devices share, keyed by
// the numeric texture format (and, for the last two, the numeric render-texture format). The names of
// the formats belong to the texture code; values outside every set (negative ones included) are simply
// unknown formats.

// Bytes per pixel of the uncompressed formats; 0 for block-compressed, unsupported and unknown formats.
int GetBytesFromTextureFormat(int32_t format);
// width x bytes per pixel, wrapping as 32-bit arithmetic does.
int GetRowBytesFromWidthAndFormat(int width, int32_t format);

// Extra bytes the image code allocates after every pixel buffer, so vector kernels may read past the
// last pixel.
constexpr int ImageAllocationPadding() {
  return 16;
}

bool IsKnownTextureFormat(int32_t format);
// Edge of a compression block in pixels: 4 for the 4x4 block formats, 1 for all others.
int GetTextureFormatBlockSize(int32_t format);
// Smallest edge a texture of the format may have.
int GetMinimumTextureSizeForFormat(int32_t format);

// Depth render textures clamp, have no separate depth buffer and no colour buffer.
bool IsDepthRenderTextureFormat(int32_t renderTextureFormat);
// Formats that get point filtering unless the device can filter them.
bool RenderTextureFormatNeedsPointFilter(int32_t renderTextureFormat);
