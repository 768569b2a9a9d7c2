#pragma once

#include <cstdint>

// The blitter behind ImageReference::BlitImage. A format becomes a PixelFormatDesc (pixel width and
// where each channel sits); a blit picks one row routine for the pair of descriptors and its kind before
// the first row, then runs it row by row, so nothing dispatches per pixel.

enum ImageBlitMode { kImageBlitCopy = 0, kImageBlitPointScale = 1, kImageBlitBilinearScale = 2 };

struct PixelFormatDesc {
  enum : uint32_t {
    kBitsPerPixelMask = 0xFFFF,
    kRGBAOrder = 1u << 28,
    kFloatChannels = 1u << 29,
    kHalfChannels = 1u << 30,
    kIntegerPixel = 1u << 31,
  };
  enum Channel { kRed, kGreen, kBlue, kAlpha };

  uint32_t kind = 0;
  uint32_t masks[4] = {};   // R, G, B, A; for float descriptors one bit at the channel's element index
  uint8_t widths[4] = {};   // bit width of each mask, 0 when absent
  uint8_t topBits[4] = {};  // index of each mask's top bit

  static PixelFormatDesc Make(int bitsPerPixel, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                              uint32_t kindBit);
  bool Equals(const PixelFormatDesc& other) const;
  int BitsPerPixel() const { return static_cast<int>(kind & kBitsPerPixelMask); }
  int BytesPerPixel() const { return BitsPerPixel() / 8; }
  bool IsFloatingPoint() const { return (kind & (kFloatChannels | kHalfChannels)) != 0; }
  bool IsHalf() const { return (kind & kHalfChannels) != 0; }
};

// The descriptor of an image format; an all-zero descriptor for every other value.
PixelFormatDesc TextureFormatToPixelFormatDesc(int format);

// Pixels a blit reads or writes. A temporary surface (made with the size-and-descriptor constructor) owns
// width × height + 1 pixels and frees them when it goes away.
struct BlitSurface {
  int width = 0;
  int height = 0;
  int pitch = 0;
  PixelFormatDesc desc;
  uint8_t* pixels = nullptr;

  BlitSurface(int width, int height, int pitch, const PixelFormatDesc& desc, void* pixels);
  BlitSurface(int width, int height, const PixelFormatDesc& desc);
  ~BlitSurface();
  BlitSurface(const BlitSurface&) = delete;
  BlitSurface& operator=(const BlitSurface&) = delete;

  uint8_t* Row(int row) const { return pixels + static_cast<intptr_t>(row) * pitch; }

 private:
  bool m_Owned = false;
};

// Arguments of one call of a row routine; positions are 16.16 fixed point.
struct BlitRowJob {
  uint8_t* destination;
  const uint8_t* source;
  const uint8_t* nextSource;  // bilinear only
  int count;
  uint32_t xStart;
  uint32_t xStep;
  uint32_t yFraction;  // bilinear only
};

struct BlitRowConversion;
using BlitRowFunction = void (*)(const BlitRowConversion&, const BlitRowJob&);

// One per blit: the chosen routine and the per-channel shifts and masks of the generic converters.
struct BlitRowConversion {
  BlitRowFunction function = nullptr;
  uint8_t leftShift[4] = {};
  uint8_t rightShift[4] = {};
  uint32_t mask[4] = {};
  uint32_t fill = 0;  // ORed into every converted pixel: opaque alpha when the source has none
  PixelFormatDesc destination;
  PixelFormatDesc source;
};

// Blit kinds: 0 copy, 1 point scale of one format, 2 convert, 3 convert with point scaling, 5 bilinear.
int ComputeBlitKind(const BlitSurface& destination, const BlitSurface& source, ImageBlitMode mode);
BlitRowConversion SelectBlitRowFunction(const PixelFormatDesc& destination, const PixelFormatDesc& source,
                                        int kind);

// 16.16 positions along one axis of a scaling blit.
struct BlitAxisSteps {
  uint32_t start;
  uint32_t step;
};
BlitAxisSteps PointScaleSteps(int sourceSize, int destinationSize);
BlitAxisSteps BilinearScaleSteps(int sourceSize, int destinationSize);

// Copies, converts and scales the source into the destination surface.
void BlitSurfaces(const BlitSurface& destination, const BlitSurface& source, ImageBlitMode mode);
// The floating-point half of BlitSurfaces (either descriptor of float or half channels).
void BlitFloatSurfaces(const BlitSurface& destination, const BlitSurface& source, ImageBlitMode mode);
