#include "Runtime/Graphics/ImageOperations.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image.h"

namespace {

int64_t CeilDiv(int64_t value, int64_t divisor) {
  return (value + divisor - 1) / divisor;
}

int64_t BlockImageSize(int64_t w, int64_t h, int edge) {
  return CeilDiv(w, edge) * CeilDiv(h, edge) * 16;
}

int64_t ImageSize64(int64_t w, int64_t h, int format) {
  switch (format) {
    case 10:
    case 35:
      return CeilDiv(w, 4) * CeilDiv(h, 4) * 8;
    case 11:
    case 12:
    case 36:
      return CeilDiv(w, 4) * CeilDiv(h, 4) * 16;
    case 30:
    case 31:
      return (std::max<int64_t>(w, 16) * 2 * std::max<int64_t>(h, 8) + 7) / 8;
    case 32:
    case 33:
      return (std::max<int64_t>(w, 8) * 4 * std::max<int64_t>(h, 8) + 7) / 8;
    case 34:
    case 41:
    case 42:
    case 45:
    case 46:
      return (std::max<int64_t>(w, 4) * 4 * std::max<int64_t>(h, 4) + 7) / 8;
    case 43:
    case 44:
    case 47:
      return (std::max<int64_t>(w, 4) * 8 * std::max<int64_t>(h, 4) + 7) / 8;
    case 38:
    case 39:
    case 40:
      return 0;
    case 48:
    case 54:
      return BlockImageSize(w, h, 4);
    case 49:
    case 55:
      return BlockImageSize(w, h, 5);
    case 50:
    case 56:
      return BlockImageSize(w, h, 6);
    case 51:
    case 57:
      return BlockImageSize(w, h, 8);
    case 52:
    case 58:
      return BlockImageSize(w, h, 10);
    case 53:
    case 59:
      return BlockImageSize(w, h, 12);
    default:
      return h * w * GetBytesFromTextureFormat(format);
  }
}

// Sizes beyond what an int holds (never a real texture) read as 0 so that no caller allocates them.
int ToSize(int64_t bytes) {
  return bytes < 0 || bytes > INT32_MAX ? 0 : static_cast<int>(bytes);
}

int LevelSide(int side, int level) {
  return std::max(side >> std::min(level, 31), 1);
}

}  // namespace

int CalculateMipMapCount(int width, int height, int depth) {
  const uint32_t largest = static_cast<uint32_t>(std::max({width, height, depth, 0}));
  return std::bit_width(largest);
}

int CalculateImageSize(int width, int height, int format) {
  return ToSize(ImageSize64(width, height, format));
}

int CalculateImageSizeFor32BitUpload(int width, int height, int format) {
  return CalculateImageSize(width, height, format == 3 || format == 8 ? 5 : format);
}

int CalculateImageMipMapSize(int width, int height, int format, int levelCount) {
  if (width == 0 || height == 0 || levelCount <= 0) return 0;
  int64_t total = 0;
  for (int level = 0; level < levelCount; ++level)
    total += ImageSize64(LevelSide(width, level), LevelSide(height, level), format);
  return ToSize(total);
}

int CalculateFullMipChainSize(int width, int height, int format) {
  return CalculateImageMipMapSize(width, height, format, CalculateMipMapCount(width, height, 1));
}

void GenerateMipMaps(uint8_t* data, int width, int height, int depth, int format) {
  const int levels = CalculateMipMapCount(width, height, depth);
  const size_t bytes = static_cast<size_t>(GetBytesFromTextureFormat(format));
  uint8_t* scratch = nullptr;
  uint8_t* level = data;
  for (int i = 0; i + 1 < levels; ++i) {
    const size_t sliceBytes = static_cast<size_t>(width) * height * bytes;
    uint8_t* next = level + sliceBytes * depth;
    const int nextWidth = std::max(width / 2, 1), nextHeight = std::max(height / 2, 1);
    const int nextDepth = std::max(depth / 2, 1);
    const size_t nextSliceBytes = static_cast<size_t>(nextWidth) * nextHeight * bytes;
    const auto view = [&](uint8_t* pixels, int w, int h) {
      return ImageReference(w, h, static_cast<int>(w * bytes), format, pixels);
    };
    if (depth < 2) {
      view(next, nextWidth, nextHeight).BlitImage(view(level, width, height), kImageBlitBilinearScale);
    } else {
      if (scratch == nullptr)
        scratch = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemTempAlloc, bytes + nextSliceBytes, 16));
      // Each next slice is the average of the two current slices that make it.
      for (int s = 0; s < nextDepth; ++s) {
        uint8_t* target = next + nextSliceBytes * s;
        view(target, nextWidth, nextHeight)
            .BlitImage(view(level + sliceBytes * (2 * s), width, height), kImageBlitBilinearScale);
        view(scratch, nextWidth, nextHeight)
            .BlitImage(view(level + sliceBytes * (2 * s + 1), width, height), kImageBlitBilinearScale);
        for (size_t b = 0; b < nextSliceBytes; ++b)
          target[b] = static_cast<uint8_t>((target[b] + scratch[b]) >> 1);
      }
    }
    level = next;
    width = nextWidth;
    height = nextHeight;
    depth = nextDepth;
  }
  ORVEX_FREE(kMemTempAlloc, scratch);
}

int GetBlockBytesOfCompressedFormat(int format) {
  switch (format) {
    case 10:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46:
      return 8;
    default:
      return 16;
  }
}

void CopyCompressedImageBlocks(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight,
                               int clearRest) {
  const size_t block = static_cast<size_t>(GetBlockBytesOfCompressedFormat(format));
  const size_t sourceRow = block * static_cast<size_t>(CeilDiv(sourceWidth, 4));
  const size_t destinationRow = block * static_cast<size_t>(CeilDiv(destinationWidth, 4));
  const int sourceRows = static_cast<int>(CeilDiv(sourceHeight, 4));
  const int destinationRows = static_cast<int>(CeilDiv(destinationHeight, 4));
  for (int row = 0; row < sourceRows; ++row) {
    uint8_t* out = destination + destinationRow * row;
    std::memcpy(out, source + sourceRow * row, sourceRow);
    if (clearRest == 1) std::memset(out + sourceRow, 0, destinationRow - sourceRow);
  }
  if (clearRest == 1 && destinationRows > sourceRows)
    std::memset(destination + destinationRow * sourceRows, 0,
                destinationRow * (destinationRows - sourceRows));
}

void ConvertDXT1BlocksToDXT5(const uint8_t* source, int width, int height, uint8_t* destination,
                             int destinationWidth) {
  const int blocksWide = static_cast<int>(CeilDiv(width, 4)),
            blocksHigh = static_cast<int>(CeilDiv(height, 4));
  const size_t destinationRow = 16 * static_cast<size_t>(CeilDiv(destinationWidth, 4));
  for (int row = 0; row < blocksHigh; ++row) {
    uint8_t* out = destination + destinationRow * row;
    for (int column = 0; column < blocksWide; ++column, out += 16, source += 8) {
      std::memset(out, 0xFF, 8);  // an alpha block whose two reference alphas are 255
      std::memcpy(out + 8, source, 8);
    }
  }
}

void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight) {
  const size_t bytes = static_cast<size_t>(GetBytesFromTextureFormat(image.GetFormat()));
  if (image.GetImageData() == nullptr || usedWidth < 1 || usedHeight < 1 || usedWidth > image.GetWidth() ||
      usedHeight > image.GetHeight())
    return;
  const int width = image.GetWidth();
  for (int row = 0; row < usedHeight; ++row) {
    uint8_t* p = image.GetRowPtr(row);
    const uint8_t* edge = p + (usedWidth - 1) * bytes;
    for (int x = usedWidth; x < width; ++x)
      std::memcpy(p + x * bytes, edge, bytes);
  }
  const uint8_t* lastUsedRow = image.GetRowPtr(usedHeight - 1);
  for (int row = usedHeight; row < image.GetHeight(); ++row)
    std::memcpy(image.GetRowPtr(row), lastUsedRow, width * bytes);
}
