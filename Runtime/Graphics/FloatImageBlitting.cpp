// The floating-point half of the blitter: ARGBFloat (elements A, R, G, B) and RGBAHalf (R, G, B, A).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Graphics/HalfFloat.h"
#include "Runtime/Graphics/ImageBlitting.h"
#include "Runtime/Graphics/TextureFormats.h"

namespace {

constexpr float kByteToFloat = 0.003921569f;  // 1/255 as the blits have always used it
constexpr const char* kDifferentFormatsMessage =
    "Bilinear floating-point blitter is not supported for different pixel formats";
constexpr const char* kOnlyFloatMessage =
    "Bilinear floating-point blitter is only supported for RGBA float formats";

bool IsARGBFloat(const PixelFormatDesc& desc) {
  return desc.IsFloatingPoint() && desc.BitsPerPixel() == 128;
}

// The integer layouts whose channels are whole bytes, converted without a temporary surface.
bool IsDirectLayout(const PixelFormatDesc& desc) {
  for (const int format : {kTexFormatRGB24, kTexFormatARGB32, kTexFormatBGR24, kTexFormatBGRA32})
    if (desc.Equals(TextureFormatToPixelFormatDesc(format))) return true;
  return false;
}

float ReadElement(const PixelFormatDesc& desc, const uint8_t* pixel, int channel) {
  const int element = desc.topBits[channel];
  if (desc.IsHalf()) {
    uint16_t half;
    std::memcpy(&half, pixel + element * 2, 2);
    return HalfToFloat(half);
  }
  float value;
  std::memcpy(&value, pixel + element * 4, 4);
  return value;
}

void WriteElement(const PixelFormatDesc& desc, uint8_t* pixel, int channel, float value) {
  const int element = desc.topBits[channel];
  if (desc.IsHalf()) {
    const uint16_t half = FloatToHalf(value);
    std::memcpy(pixel + element * 2, &half, 2);
  } else {
    std::memcpy(pixel + element * 4, &value, 4);
  }
}

uint8_t FloatToByte(float v) {
  if (std::isnan(v) || v < 0.0f) return 0;
  if (v > 1.0f) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

template <class PixelFunction>
void ForEachPixel(const BlitSurface& destination, const BlitSurface& source, int width, int height,
                  PixelFunction function) {
  const int destinationBytes = destination.desc.BytesPerPixel(), sourceBytes = source.desc.BytesPerPixel();
  for (int row = 0; row < height; ++row) {
    uint8_t* out = destination.Row(row);
    const uint8_t* in = source.Row(row);
    for (int x = 0; x < width; ++x, out += destinationBytes, in += sourceBytes)
      function(out, in);
  }
}

int CommonWidth(const BlitSurface& a, const BlitSurface& b) {
  return std::min(a.width, b.width);
}
int CommonHeight(const BlitSurface& a, const BlitSurface& b) {
  return std::min(a.height, b.height);
}

// Step A: integer source into a floating-point destination, no scaling.
void ConvertIntegerToFloat(const BlitSurface& destination, const BlitSurface& source) {
  if (!IsDirectLayout(source.desc)) {
    BlitSurface bgra(source.width, source.height, TextureFormatToPixelFormatDesc(kTexFormatBGRA32));
    BlitSurfaces(bgra, source, kImageBlitCopy);
    return ConvertIntegerToFloat(destination, bgra);
  }
  const PixelFormatDesc& in = source.desc;
  const PixelFormatDesc& out = destination.desc;
  ForEachPixel(destination, source, CommonWidth(destination, source), CommonHeight(destination, source),
               [&](uint8_t* o, const uint8_t* i) {
                 for (int channel = 0; channel < 4; ++channel) {
                   const int byte = in.masks[channel] != 0 ? i[in.topBits[channel] / 8] : 255;
                   WriteElement(out, o, channel, static_cast<float>(byte) * kByteToFloat);
                 }
               });
}

// Step B: floating-point source into an integer destination, no scaling.
void ConvertFloatToInteger(const BlitSurface& destination, const BlitSurface& source) {
  const int width = CommonWidth(destination, source), height = CommonHeight(destination, source);
  if (!IsDirectLayout(destination.desc)) {
    // Only the common area is converted, so the staging surface has that size and the copy writes
    // nothing else.
    BlitSurface bgra(width, height, TextureFormatToPixelFormatDesc(kTexFormatBGRA32));
    ConvertFloatToInteger(bgra, source);
    BlitSurfaces(destination, bgra, kImageBlitCopy);
    return;
  }
  const PixelFormatDesc& in = source.desc;
  const PixelFormatDesc& out = destination.desc;
  ForEachPixel(destination, source, width, height, [&](uint8_t* o, const uint8_t* i) {
    for (int channel = 0; channel < 4; ++channel) {
      if (out.masks[channel] == 0) continue;
      o[out.topBits[channel] / 8] = FloatToByte(ReadElement(in, i, channel));
    }
  });
}

// Step E: between half and float formats, no scaling.
void ConvertFloatToFloat(const BlitSurface& destination, const BlitSurface& source) {
  const PixelFormatDesc& in = source.desc;
  const PixelFormatDesc& out = destination.desc;
  ForEachPixel(destination, source, CommonWidth(destination, source), CommonHeight(destination, source),
               [&](uint8_t* o, const uint8_t* i) {
                 for (int channel = 0; channel < 4; ++channel) {
                   if (out.masks[channel] == 0) continue;
                   const float value = in.masks[channel] != 0 ? ReadElement(in, i, channel) : 1.0f;
                   WriteElement(out, o, channel, value);
                 }
               });
}

struct Float4 {
  float v[4];
};

Float4 LoadFloat4(const uint8_t* p) {
  Float4 f;
  std::memcpy(f.v, p, sizeof f.v);
  return f;
}

Float4 Lerp(const Float4& a, const Float4& b, float t) {
  Float4 r;
  for (int e = 0; e < 4; ++e)
    r.v[e] = a.v[e] * (1.0f - t) + b.v[e] * t;
  return r;
}

// Step C: bilinear scaling between two ARGBFloat surfaces; anything else is refused unchanged.
void ScaleFloatBilinear(const BlitSurface& destination, const BlitSurface& source) {
  if (!destination.desc.Equals(source.desc)) return ErrorString(kDifferentFormatsMessage);
  if (!IsARGBFloat(source.desc)) return ErrorString(kOnlyFloatMessage);
  const BlitAxisSteps x = BilinearScaleSteps(source.width, destination.width);
  const BlitAxisSteps y = BilinearScaleSteps(source.height, destination.height);
  const int last = source.width - 1;
  for (int row = 0; row < destination.height; ++row) {
    const uint32_t yPosition = y.start + static_cast<uint32_t>(row) * y.step;
    const int sourceRow = std::min(static_cast<int>(yPosition >> 16), source.height - 1);
    const uint8_t* top = source.Row(sourceRow);
    const uint8_t* bottom = source.Row(std::min(sourceRow + 1, source.height - 1));
    const float fy = static_cast<float>(yPosition & 0xFFFF) / 65536.0f;
    uint8_t* out = destination.Row(row);
    for (int column = 0; column < destination.width; ++column, out += 16) {
      const uint32_t xPosition = x.start + static_cast<uint32_t>(column) * x.step;
      const int left = std::min(static_cast<int>(xPosition >> 16), last);
      const int right = std::min(left + 1, last);
      const float fx = static_cast<float>(xPosition & 0xFFFF) / 65536.0f;
      const Float4 upper = Lerp(LoadFloat4(top + left * 16), LoadFloat4(top + right * 16), fx);
      const Float4 lower = Lerp(LoadFloat4(bottom + left * 16), LoadFloat4(bottom + right * 16), fx);
      const Float4 result = Lerp(upper, lower, fy);
      std::memcpy(out, result.v, sizeof result.v);
    }
  }
}

}  // namespace

void BlitFloatSurfaces(const BlitSurface& destination, const BlitSurface& source, ImageBlitMode mode) {
  const bool sizesDiffer = destination.width != source.width || destination.height != source.height;
  const bool scaling = sizesDiffer && mode != kImageBlitCopy;
  const bool floatDestination = destination.desc.IsFloatingPoint();
  const bool floatSource = source.desc.IsFloatingPoint();

  if (!floatSource) {
    if (!scaling) return ConvertIntegerToFloat(destination, source);
    if (!IsARGBFloat(destination.desc)) return ErrorString(kOnlyFloatMessage);
    BlitSurface converted(source.width, source.height, destination.desc);
    ConvertIntegerToFloat(converted, source);
    return ScaleFloatBilinear(destination, converted);
  }
  if (!floatDestination) {
    if (!scaling) return ConvertFloatToInteger(destination, source);
    if (!IsARGBFloat(source.desc)) return ErrorString(kOnlyFloatMessage);
    BlitSurface scaled(destination.width, destination.height, source.desc);
    ScaleFloatBilinear(scaled, source);
    return ConvertFloatToInteger(destination, scaled);
  }
  if (!scaling) return ConvertFloatToFloat(destination, source);
  ScaleFloatBilinear(destination, source);
}
