#pragma once

#include <cstddef>
#include <cstdint>

// Software decoding of compressed textures into RGBA32 (bytes R, G, B, A; rows in data order, no flip),
// for script pixel reads, scaling and devices asked to upload a format they cannot take. Answers PVRTC
// (30-33) and ETC2 (45 RGB, 46 punch-through alpha, 47 EAC alpha); every other format, source data shorter
// than the format's blocks need, or a destination smaller than the image answers false and writes nothing.
// PVRTC writes exactly width × height pixels; ETC2 writes whole blocks clipped to the destination size.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source,
                                   size_t sourceSize, int destinationWidth, int destinationHeight,
                                   uint8_t* destination);
// The same; the level does not change the decoding.
bool DecompressNativeTextureFormatWithMipLevel(int format, int width, int height, int mipLevel,
                                               const uint8_t* source, size_t sourceSize, int destinationWidth,
                                               int destinationHeight, uint8_t* destination);
// Bytes the decoder reads for an image of the format; 0 for formats it does not answer.
size_t GetDecompressionSourceSize(int format, int width, int height);
