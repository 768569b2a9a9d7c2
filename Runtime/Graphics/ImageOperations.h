#pragma once

#include <cstdint>

class ImageReference;

// Mip-chain arithmetic and image sizes shared by every texture kind, the image loaders and the devices.
// Texture data stores level 0, then level 1 and so on without gaps; level i of W × H is
// max(W >> i, 1) × max(H >> i, 1) pixels (volumes: all slices of a level, the depth halving too).

// 1 + index of the highest set bit of the largest side; 0 for 0 × 0 × 0.
int CalculateMipMapCount(int width, int height, int depth);
// Bytes of one level of the format (block formats by their blocks and minimum sizes).
int CalculateImageSize(int width, int height, int format);
// As CalculateImageSize, with 24-bit formats sized as the 32-bit data a device uploads instead.
int CalculateImageSizeFor32BitUpload(int width, int height, int format);
// Bytes of levels 0 .. levelCount - 1; 0 for an empty image or no levels.
int CalculateImageMipMapSize(int width, int height, int format, int levelCount);
int CalculateFullMipChainSize(int width, int height, int format);

// Fills levels 1 onward of an uncompressed texture buffer from level 0, in place.
void GenerateMipMaps(uint8_t* data, int width, int height, int depth, int format);

// Bytes of one 4 × 4 block of a compressed format.
int GetBlockBytesOfCompressedFormat(int format);
// Copies a block-compressed image into the top-left blocks of a larger one; clearRest 1 zeroes the rest.
void CopyCompressedImageBlocks(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight,
                               int clearRest);
// Widens 8-byte DXT1 blocks to DXT5 blocks with an opaque alpha block.
void ConvertDXT1BlocksToDXT5(const uint8_t* source, int width, int height, uint8_t* destination,
                             int destinationWidth);
// Repeats the edge pixels of the used area into the rest of the image.
void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight);
