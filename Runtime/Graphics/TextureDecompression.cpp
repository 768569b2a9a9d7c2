#include "Runtime/Graphics/TextureDecompression.h"

#include <algorithm>
#include <cstring>

namespace {

struct Rgba {
  int r, g, b, a;
};

uint8_t Clamp255(int value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

void StoreRgba(uint8_t* out, const Rgba& c) {
  out[0] = Clamp255(c.r);
  out[1] = Clamp255(c.g);
  out[2] = Clamp255(c.b);
  out[3] = Clamp255(c.a);
}

// ---------------------------------------------------------------------------------------------------------
// ETC2 and EAC, as OpenGL ES 3.0 defines them.

namespace Etc2 {

constexpr int kModifiers[8][4] = {{2, 8, -2, -8},       {5, 17, -5, -17},    {9, 29, -9, -29},
                                  {13, 42, -13, -42},   {18, 60, -18, -60},  {24, 80, -24, -80},
                                  {33, 106, -33, -106}, {47, 183, -47, -183}};
constexpr int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
constexpr int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

uint64_t ReadBigEndian64(const uint8_t* p) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i)
    value = value << 8 | p[i];
  return value;
}

int Bits(uint64_t word, int high, int low) {
  return static_cast<int>((word >> low) & ((uint64_t{1} << (high - low + 1)) - 1));
}

int Extend4(int c) {
  return c << 4 | c;
}
int Extend5(int c) {
  return c << 3 | c >> 2;
}
int Extend6(int c) {
  return c << 2 | c >> 4;
}
int Extend7(int c) {
  return c << 1 | c >> 6;
}

int SignExtend3(int value) {
  return value >= 4 ? value - 8 : value;
}

// Pixels are numbered in column order: index bits of pixel (x, y) sit at bit x * 4 + y (LSB) and 16 above
// (MSB).
int PixelIndex(uint64_t word, int x, int y) {
  const int i = x * 4 + y;
  return static_cast<int>(((word >> (i + 16)) & 1) << 1 | ((word >> i) & 1));
}

Rgba Add(const Rgba& c, int d) {
  return {std::clamp(c.r + d, 0, 255), std::clamp(c.g + d, 0, 255), std::clamp(c.b + d, 0, 255), 255};
}

// Decodes one colour block into 16 pixels (index y * 4 + x). punchThrough selects the ETC2 variant with
// one-bit alpha, where the differential bit is the opaque flag.
void DecodeColorBlock(uint64_t w, bool punchThrough, Rgba out[16]) {
  const bool differential = punchThrough || Bits(w, 33, 33) != 0;
  const bool opaque = !punchThrough || Bits(w, 33, 33) != 0;
  const auto transparent = [&](int index) { return !opaque && index == 2; };

  if (differential) {
    const int r = Bits(w, 63, 59), g = Bits(w, 55, 51), b = Bits(w, 47, 43);
    const int r2 = r + SignExtend3(Bits(w, 58, 56)), g2 = g + SignExtend3(Bits(w, 50, 48)),
              b2 = b + SignExtend3(Bits(w, 42, 40));
    if (r2 < 0 || r2 > 31) {  // T mode
      const Rgba c1{Extend4(Bits(w, 60, 59) << 2 | Bits(w, 57, 56)), Extend4(Bits(w, 55, 52)),
                    Extend4(Bits(w, 51, 48)), 255};
      const Rgba c2{Extend4(Bits(w, 47, 44)), Extend4(Bits(w, 43, 40)), Extend4(Bits(w, 39, 36)), 255};
      const int d = kDistances[Bits(w, 35, 34) << 1 | Bits(w, 32, 32)];
      const Rgba paint[4] = {c1, Add(c2, d), c2, Add(c2, -d)};
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          const int index = PixelIndex(w, x, y);
          out[y * 4 + x] = transparent(index) ? Rgba{0, 0, 0, 0} : paint[index];
        }
      return;
    }
    if (g2 < 0 || g2 > 31) {  // H mode
      const int r1 = Bits(w, 62, 59), g1 = Bits(w, 58, 56) << 1 | Bits(w, 52, 52),
                b1 = Bits(w, 51, 51) << 3 | Bits(w, 49, 47);
      const int r2h = Bits(w, 46, 43), g2h = Bits(w, 42, 39), b2h = Bits(w, 38, 35);
      const int order = (r1 << 8 | g1 << 4 | b1) >= (r2h << 8 | g2h << 4 | b2h) ? 1 : 0;
      const int d = kDistances[Bits(w, 34, 34) << 2 | Bits(w, 32, 32) << 1 | order];
      const Rgba c1{Extend4(r1), Extend4(g1), Extend4(b1), 255};
      const Rgba c2{Extend4(r2h), Extend4(g2h), Extend4(b2h), 255};
      const Rgba paint[4] = {Add(c1, d), Add(c1, -d), Add(c2, d), Add(c2, -d)};
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
          const int index = PixelIndex(w, x, y);
          out[y * 4 + x] = transparent(index) ? Rgba{0, 0, 0, 0} : paint[index];
        }
      return;
    }
    if (b2 < 0 || b2 > 31) {  // planar mode, always opaque
      const int ro = Extend6(Bits(w, 62, 57));
      const int go = Extend7(Bits(w, 56, 56) << 6 | Bits(w, 54, 49));
      const int bo = Extend6(Bits(w, 48, 48) << 5 | Bits(w, 44, 43) << 3 | Bits(w, 41, 39));
      const int rh = Extend6(Bits(w, 38, 34) << 1 | Bits(w, 32, 32));
      const int gh = Extend7(Bits(w, 31, 25)), bh = Extend6(Bits(w, 24, 19));
      const int rv = Extend6(Bits(w, 18, 13)), gv = Extend7(Bits(w, 12, 6)), bv = Extend6(Bits(w, 5, 0));
      const auto plane = [](int o, int h, int v, int x, int y) {
        return (x * (h - o) + y * (v - o) + 4 * o + 2) >> 2;
      };
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          out[y * 4 + x] = {std::clamp(plane(ro, rh, rv, x, y), 0, 255),
                            std::clamp(plane(go, gh, gv, x, y), 0, 255),
                            std::clamp(plane(bo, bh, bv, x, y), 0, 255), 255};
      return;
    }
  }

  Rgba base[2];
  if (differential) {
    const int r = Bits(w, 63, 59), g = Bits(w, 55, 51), b = Bits(w, 47, 43);
    base[0] = {Extend5(r), Extend5(g), Extend5(b), 255};
    base[1] = {Extend5(r + SignExtend3(Bits(w, 58, 56))), Extend5(g + SignExtend3(Bits(w, 50, 48))),
               Extend5(b + SignExtend3(Bits(w, 42, 40))), 255};
  } else {
    base[0] = {Extend4(Bits(w, 63, 60)), Extend4(Bits(w, 55, 52)), Extend4(Bits(w, 47, 44)), 255};
    base[1] = {Extend4(Bits(w, 59, 56)), Extend4(Bits(w, 51, 48)), Extend4(Bits(w, 43, 40)), 255};
  }
  const int table[2] = {Bits(w, 39, 37), Bits(w, 36, 34)};
  const bool flip = Bits(w, 32, 32) != 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const int sub = flip ? (y >= 2) : (x >= 2);
      const int index = PixelIndex(w, x, y);
      if (transparent(index)) {
        out[y * 4 + x] = {0, 0, 0, 0};
        continue;
      }
      // Without the opaque bit the small modifiers are 0: such pixels take the base colour.
      const int modifier = !opaque && (index & 1) == 0 ? 0 : kModifiers[table[sub]][index];
      out[y * 4 + x] = Add(base[sub], modifier);
    }
}

void DecodeAlphaBlock(const uint8_t* block, Rgba out[16]) {
  const uint64_t w = ReadBigEndian64(block);
  const int base = Bits(w, 63, 56), multiplier = Bits(w, 55, 52), table = Bits(w, 51, 48);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) {
      const int i = x * 4 + y;  // the first index (top bits) is pixel (0, 0), then down the column
      const int index = Bits(w, 47 - 3 * i, 45 - 3 * i);
      out[y * 4 + x].a = std::clamp(base + multiplier * kAlphaModifiers[table][index], 0, 255);
    }
}

void Decode(int format, int width, int height, const uint8_t* source, int destinationWidth,
            int destinationHeight, uint8_t* destination) {
  const int blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
  const int blockBytes = format == 47 ? 16 : 8;
  for (int by = 0; by < blocksHigh; ++by)
    for (int bx = 0; bx < blocksWide; ++bx, source += blockBytes) {
      Rgba pixels[16];
      const uint8_t* colorBlock = format == 47 ? source + 8 : source;
      DecodeColorBlock(ReadBigEndian64(colorBlock), format == 46, pixels);
      if (format == 47) DecodeAlphaBlock(source, pixels);
      for (int y = 0; y < 4; ++y) {
        const int row = by * 4 + y;
        if (row >= destinationHeight) break;
        for (int x = 0; x < 4; ++x) {
          const int column = bx * 4 + x;
          if (column >= destinationWidth) break;
          StoreRgba(destination + (static_cast<size_t>(row) * destinationWidth + column) * 4,
                    pixels[y * 4 + x]);
        }
      }
    }
}

}  // namespace Etc2

// ---------------------------------------------------------------------------------------------------------
// PVRTC 1 (2 and 4 bits per pixel). Block colours sit at block centres; each pixel blends the colours of
// the four blocks whose centres surround it and modulates between them.

namespace Pvrtc {

struct Layout {
  int blockWidth;  // 8 for 2 bpp, 4 for 4 bpp
  int blocksWide;
  int blocksHigh;
};

Layout LayoutFor(int format, int width, int height) {
  const bool twoBpp = format == 30 || format == 31;
  const int blockWidth = twoBpp ? 8 : 4;
  return {blockWidth, std::max(2, width / blockWidth), std::max(2, height / 4)};
}

// Morton order: bit k of the row to bit 2k, bit k of the column to bit 2k + 1, while both counts have
// bits; the larger count's remaining bits follow above.
uint32_t BlockIndex(const Layout& layout, uint32_t column, uint32_t row) {
  const uint32_t smaller = static_cast<uint32_t>(std::min(layout.blocksWide, layout.blocksHigh));
  uint32_t index = 0, shift = 0;
  for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift) {
    if ((row & bit) != 0) index |= 1u << (2 * shift);
    if ((column & bit) != 0) index |= 1u << (2 * shift + 1);
  }
  const uint32_t rest = (layout.blocksHigh < layout.blocksWide ? column : row) >> shift;
  return index | rest << (2 * shift);
}

struct Block {
  Rgba a;  // 5-bit colour channels, 4-bit alpha
  Rgba b;
  uint32_t modulation;
  bool modeFlag;
};

int Widen(int value, int bits, int to) {
  int result = value << (to - bits);
  for (int filled = bits; filled < to; filled += bits)
    result |= value << (to - bits) >> filled;
  return result;
}

Rgba UnpackColorB(uint32_t c) {
  if ((c & 0x8000) != 0)
    return {static_cast<int>(c >> 10 & 31), static_cast<int>(c >> 5 & 31), static_cast<int>(c & 31), 15};
  return {Widen(c >> 8 & 15, 4, 5), Widen(c >> 4 & 15, 4, 5), Widen(c & 15, 4, 5), Widen(c >> 12 & 7, 3, 4)};
}

Rgba UnpackColorA(uint32_t c) {
  if ((c & 0x8000) != 0)
    return {static_cast<int>(c >> 10 & 31), static_cast<int>(c >> 5 & 31), Widen(c >> 1 & 15, 4, 5), 15};
  return {Widen(c >> 8 & 15, 4, 5), Widen(c >> 4 & 15, 4, 5), Widen(c >> 1 & 7, 3, 5),
          Widen(c >> 12 & 7, 3, 4)};
}

Block ReadBlock(const uint8_t* data, const Layout& layout, int column, int row) {
  const uint8_t* p = data + static_cast<size_t>(BlockIndex(layout, column, row)) * 8;
  const uint32_t modulation = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  const uint32_t color = p[4] | p[5] << 8 | p[6] << 16 | static_cast<uint32_t>(p[7]) << 24;
  return {UnpackColorA(color & 0xFFFF), UnpackColorB(color >> 16), modulation, (color & 1) != 0};
}

// Modulation weights (0-8) of the 2 × 2 blocks around a pixel, laid out as one 2W × 8 grid; 4 bpp
// punch-through pixels are marked with 10 added.
struct Quartet {
  int column = -1, row = -1;
  Block blocks[4];  // P, Q (right), R (below), S (below right)
  int weights[16][8];
};

constexpr int kWeights4[4] = {0, 3, 5, 8};
constexpr int kWeightsPunchThrough[4] = {0, 4, 14, 8};

void UnpackModulation4(const Block& block, int offsetX, int offsetY, Quartet& q) {
  uint32_t bits = block.modulation;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x, bits >>= 2)
      q.weights[offsetX + x][offsetY + y] = (block.modeFlag ? kWeightsPunchThrough : kWeights4)[bits & 3];
}

// 2 bpp: one bit per pixel, or (mode flag) 2-bit values for half the pixels in a checkerboard with the
// others interpolated from their neighbours horizontally, vertically or both.
enum { kModeDirect = 0, kModeBoth = 1, kModeHorizontal = 2, kModeVertical = 3 };

void UnpackModulation2(const Block& block, int offsetX, int offsetY, int modes[16][8], int stored[16][8]) {
  uint32_t bits = block.modulation;
  int mode = kModeDirect;
  if (block.modeFlag) {
    mode = kModeBoth;
    if ((bits & 1) != 0) {
      mode = (bits & (1u << 20)) != 0 ? kModeVertical : kModeHorizontal;
      // The centre pixel's low bit picked the mode; its value takes bit 21 twice.
      bits = (bits & (1u << 21)) != 0 ? bits | 1u << 20 : bits & ~(1u << 20);
    }
    bits = (bits & 2) != 0 ? bits | 1 : bits & ~1u;
  }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      modes[offsetX + x][offsetY + y] = mode;
      if (mode == kModeDirect) {
        stored[offsetX + x][offsetY + y] = (bits & 1) != 0 ? 3 : 0;
        bits >>= 1;
      } else if (((x ^ y) & 1) == 0) {
        stored[offsetX + x][offsetY + y] = static_cast<int>(bits & 3);
        bits >>= 2;
      }
    }
}

int Weight2(int modes[16][8], int stored[16][8], int x, int y) {
  const auto w = [&](int sx, int sy) { return kWeights4[stored[sx][sy]]; };
  if (modes[x][y] == kModeDirect || ((x ^ y) & 1) == 0) return w(x, y);
  if (modes[x][y] == kModeBoth) return (w(x, y - 1) + w(x, y + 1) + w(x - 1, y) + w(x + 1, y) + 2) / 4;
  if (modes[x][y] == kModeHorizontal) return (w(x - 1, y) + w(x + 1, y) + 1) / 2;
  return (w(x, y - 1) + w(x, y + 1) + 1) / 2;
}

void LoadQuartet(const uint8_t* data, const Layout& layout, bool twoBpp, int column, int row, Quartet& q) {
  const int right = (column + 1) & (layout.blocksWide - 1), below = (row + 1) & (layout.blocksHigh - 1);
  q.column = column;
  q.row = row;
  q.blocks[0] = ReadBlock(data, layout, column, row);
  q.blocks[1] = ReadBlock(data, layout, right, row);
  q.blocks[2] = ReadBlock(data, layout, column, below);
  q.blocks[3] = ReadBlock(data, layout, right, below);
  const int w = layout.blockWidth;
  const int offsets[4][2] = {{0, 0}, {w, 0}, {0, 4}, {w, 4}};
  if (!twoBpp) {
    for (int i = 0; i < 4; ++i)
      UnpackModulation4(q.blocks[i], offsets[i][0], offsets[i][1], q);
    return;
  }
  int modes[16][8] = {}, stored[16][8] = {};
  for (int i = 0; i < 4; ++i)
    UnpackModulation2(q.blocks[i], offsets[i][0], offsets[i][1], modes, stored);
  // Only the pixels between the four centres are decoded, so every neighbour read stays in the grid.
  for (int y = 2; y < 6; ++y)
    for (int x = w / 2; x < w / 2 + w; ++x)
      q.weights[x][y] = Weight2(modes, stored, x, y);
}

// Bilinear blend of one colour of the four blocks at offset (x, y) from P's centre, widened to 8 bits.
Rgba Interpolate(const Rgba& p, const Rgba& q, const Rgba& r, const Rgba& s, int x, int y, int w) {
  const auto blend = [&](int cp, int cq, int cr, int cs) {
    return (cp * (w - x) + cq * x) * (4 - y) + (cr * (w - x) + cs * x) * y;  // 4W × the channel
  };
  const int shift = w == 8 ? 1 : 0;  // 2 bpp sums carry one more factor of two
  const auto colour = [&](int sum) { return (sum >> (6 + shift)) + (sum >> (1 + shift)); };
  const auto alpha = [&](int sum) { return (sum >> (4 + shift)) + (sum >> shift); };
  return {colour(blend(p.r, q.r, r.r, s.r)), colour(blend(p.g, q.g, r.g, s.g)),
          colour(blend(p.b, q.b, r.b, s.b)), alpha(blend(p.a, q.a, r.a, s.a))};
}

void Decode(int format, int width, int height, const uint8_t* data, int destinationWidth,
            uint8_t* destination) {
  const Layout layout = LayoutFor(format, width, height);
  const bool twoBpp = layout.blockWidth == 8;
  const int w = layout.blockWidth;
  const int fullWidth = layout.blocksWide * w, fullHeight = layout.blocksHigh * 4;
  Quartet q;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      // Offsets from the centre of the block up and left of the pixel, wrapping around the image.
      const int gx = (px - w / 2 + fullWidth) % fullWidth, gy = (py - 2 + fullHeight) % fullHeight;
      const int column = gx / w, row = gy / 4, x = gx % w, y = gy % 4;
      if (column != q.column || row != q.row) LoadQuartet(data, layout, twoBpp, column, row, q);
      const Block* b = q.blocks;
      const Rgba a = Interpolate(b[0].a, b[1].a, b[2].a, b[3].a, x, y, w);
      const Rgba c = Interpolate(b[0].b, b[1].b, b[2].b, b[3].b, x, y, w);
      int weight = q.weights[x + w / 2][y + 2];
      const bool punchThrough = weight >= 10;
      if (punchThrough) weight -= 10;
      const auto mix = [weight](int from, int to) { return (from * (8 - weight) + to * weight) / 8; };
      Rgba result{mix(a.r, c.r), mix(a.g, c.g), mix(a.b, c.b), punchThrough ? 0 : mix(a.a, c.a)};
      StoreRgba(destination + (static_cast<size_t>(py) * destinationWidth + px) * 4, result);
    }
}

}  // namespace Pvrtc

bool IsPvrtc(int format) {
  return format >= 30 && format <= 33;
}

bool IsEtc2(int format) {
  return format >= 45 && format <= 47;
}

}  // namespace

size_t GetDecompressionSourceSize(int format, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  if (IsPvrtc(format)) {
    const Pvrtc::Layout layout = Pvrtc::LayoutFor(format, width, height);
    return static_cast<size_t>(layout.blocksWide) * static_cast<size_t>(layout.blocksHigh) * 8;
  }
  if (IsEtc2(format))
    return static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4) *
           (format == 47 ? 16 : 8);
  return 0;
}

bool DecompressNativeTextureFormat(int format, int width, int height, const uint8_t* source,
                                   size_t sourceSize, int destinationWidth, int destinationHeight,
                                   uint8_t* destination) {
  const size_t needed = GetDecompressionSourceSize(format, width, height);
  if (needed == 0 || source == nullptr || destination == nullptr || sourceSize < needed) return false;
  if (IsPvrtc(format)) {
    // PVRTC block counts are powers of two; anything else is not PVRTC data.
    const Pvrtc::Layout layout = Pvrtc::LayoutFor(format, width, height);
    if ((layout.blocksWide & (layout.blocksWide - 1)) != 0 ||
        (layout.blocksHigh & (layout.blocksHigh - 1)) != 0)
      return false;
    if (destinationWidth < width || destinationHeight < height) return false;
    Pvrtc::Decode(format, width, height, source, destinationWidth, destination);
    return true;
  }
  if (destinationWidth <= 0 || destinationHeight <= 0) return false;
  Etc2::Decode(format, width, height, source, destinationWidth, destinationHeight, destination);
  return true;
}

bool DecompressNativeTextureFormatWithMipLevel(int format, int width, int height, int /*mipLevel*/,
                                               const uint8_t* source, size_t sourceSize, int destinationWidth,
                                               int destinationHeight, uint8_t* destination) {
  return DecompressNativeTextureFormat(format, width, height, source, sourceSize, destinationWidth,
                                       destinationHeight, destination);
}
