#include "Runtime/Graphics/TextureDecompression.h"

#include <cstddef>

namespace {

struct Color {
  uint8_t r, g, b, a;
};

Color From565(unsigned word) {
  const unsigned r = (word >> 11) & 31, g = (word >> 5) & 63, b = word & 31;
  return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
          static_cast<uint8_t>(b << 3 | b >> 2), 255};
}

Color Mix(Color a, Color b, int weightA, int weightB, int divisor) {
  return {static_cast<uint8_t>((a.r * weightA + b.r * weightB) / divisor),
          static_cast<uint8_t>((a.g * weightA + b.g * weightB) / divisor),
          static_cast<uint8_t>((a.b * weightA + b.b * weightB) / divisor), 255};
}

// The four colours of a DXT colour block; `threeColor` allows DXT1's transparent mode.
void DecodeColorBlock(const uint8_t* block, bool threeColor, Color out[16]) {
  const unsigned c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
  Color palette[4] = {From565(c0), From565(c1), {}, {}};
  if (c0 > c1 || !threeColor) {
    palette[2] = Mix(palette[0], palette[1], 2, 1, 3);
    palette[3] = Mix(palette[0], palette[1], 1, 2, 3);
  } else {
    palette[2] = Mix(palette[0], palette[1], 1, 1, 2);
    palette[3] = {0, 0, 0, 0};
  }
  const uint32_t bits = block[4] | block[5] << 8 | block[6] << 16 | static_cast<uint32_t>(block[7]) << 24;
  for (int pixel = 0; pixel < 16; ++pixel)
    out[pixel] = palette[(bits >> (2 * pixel)) & 3];
}

void DecodeExplicitAlpha(const uint8_t* block, Color pixels[16]) {
  for (int pixel = 0; pixel < 16; ++pixel) {
    const unsigned nibble = (block[pixel / 2] >> (4 * (pixel % 2))) & 15;
    pixels[pixel].a = static_cast<uint8_t>(nibble * 17);
  }
}

void DecodeInterpolatedAlpha(const uint8_t* block, Color pixels[16]) {
  const unsigned a0 = block[0], a1 = block[1];
  unsigned palette[8] = {a0, a1};
  if (a0 > a1) {
    for (int i = 1; i < 7; ++i)
      palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (int i = 1; i < 5; ++i)
      palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    palette[6] = 0;
    palette[7] = 255;
  }
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i)
    bits |= uint64_t{block[2 + i]} << (8 * i);
  for (int pixel = 0; pixel < 16; ++pixel)
    pixels[pixel].a = static_cast<uint8_t>(palette[(bits >> (3 * pixel)) & 7]);
}

}  // namespace

bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source,
                                   int destinationWidth, int destinationHeight, uint8_t* destination) {
  constexpr int kDXT1 = 10, kDXT3 = 11, kDXT5 = 12;
  if (format < kDXT1 || format > kDXT5 || source == nullptr || destination == nullptr) return false;
  const int blockBytes = format == kDXT1 ? 8 : 16;
  const int blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
  for (int blockRow = 0; blockRow < blocksHigh; ++blockRow) {
    for (int blockColumn = 0; blockColumn < blocksWide; ++blockColumn) {
      const uint8_t* block = source + (static_cast<size_t>(blockRow) * blocksWide + blockColumn) * blockBytes;
      Color pixels[16];
      DecodeColorBlock(format == kDXT1 ? block : block + 8, format == kDXT1, pixels);
      if (format == kDXT3) DecodeExplicitAlpha(block, pixels);
      if (format == kDXT5) DecodeInterpolatedAlpha(block, pixels);
      for (int pixel = 0; pixel < 16; ++pixel) {
        const int x = blockColumn * 4 + pixel % 4, y = blockRow * 4 + pixel / 4;
        if (x >= destinationWidth || y >= destinationHeight) continue;
        uint8_t* out = destination + (static_cast<size_t>(y) * destinationWidth + x) * 4;
        out[0] = pixels[pixel].r;
        out[1] = pixels[pixel].g;
        out[2] = pixels[pixel].b;
        out[3] = pixels[pixel].a;
      }
    }
  }
  return true;
}
