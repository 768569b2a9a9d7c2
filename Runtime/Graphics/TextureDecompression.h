#pragma once

#include <cstdint>

// Software decoding of block-compressed textures into RGBA32 (bytes R, G, B, A; rows in data order), for
// devices asked to upload a format they cannot take. The destination holds destinationWidth ×
// destinationHeight pixels, each side a multiple of 4 and at least the image's; blocks land at 4 × block
// column and row. Answers DXT1, DXT3 and DXT5 (formats 10-12); false, nothing written, for other formats.
bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source,
                                   int destinationWidth, int destinationHeight, uint8_t* destination);
