#include "Runtime/Graphics/ImageBlitting.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/TextureFormats.h"

namespace {

int TopBit(uint32_t mask) {
  return mask == 0 ? 0 : 31 - std::countl_zero(mask);
}

int LowBit(uint32_t mask) {
  return mask == 0 ? 0 : std::countr_zero(mask);
}

// Pixels are little-endian integers of their byte count. Whole words go through memcpy on little-endian
// hosts, which the vectoriser turns into plain vector loads and stores.
template <int Bytes>
uint32_t LoadPixel(const uint8_t* p) {
  if constexpr ((Bytes == 2 || Bytes == 4) && std::endian::native == std::endian::little) {
    std::conditional_t<Bytes == 2, uint16_t, uint32_t> word;
    std::memcpy(&word, p, Bytes);
    return word;
  }
  if constexpr (Bytes == 1) return p[0];
  if constexpr (Bytes == 2) return p[0] | p[1] << 8;
  if constexpr (Bytes == 3) return p[0] | p[1] << 8 | p[2] << 16;
  if constexpr (Bytes == 4) return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

template <int Bytes>
void StorePixel(uint8_t* p, uint32_t value) {
  if constexpr ((Bytes == 2 || Bytes == 4) && std::endian::native == std::endian::little) {
    const auto word = static_cast<std::conditional_t<Bytes == 2, uint16_t, uint32_t>>(value);
    std::memcpy(p, &word, Bytes);
    return;
  }
  p[0] = static_cast<uint8_t>(value);
  if constexpr (Bytes > 1) p[1] = static_cast<uint8_t>(value >> 8);
  if constexpr (Bytes > 2) p[2] = static_cast<uint8_t>(value >> 16);
  if constexpr (Bytes > 3) p[3] = static_cast<uint8_t>(value >> 24);
}

// Column of the source pixel that destination pixel i reads in a scaled row.
inline int SampledColumn(const BlitRowJob& job, int i) {
  return static_cast<int>((job.xStart + static_cast<uint32_t>(i) * job.xStep) >> 16);
}

template <int Bytes, bool Sampled>
inline uint32_t SourcePixel(const BlitRowJob& job, int i) {
  const int column = Sampled ? SampledColumn(job, i) : i;
  return LoadPixel<Bytes>(job.source + column * Bytes);
}

// ---- Generic conversion: shifts and masks computed once per blit.

// The rule is copied into locals first: the byte stores may alias the rule, which would otherwise make the
// compiler reload it for every pixel and keep the loop from vectorising.
template <int SourceBytes, int DestinationBytes, bool Sampled>
void ConvertGeneric(const BlitRowConversion& c, const BlitRowJob& job) {
  const uint32_t fill = c.fill;
  uint32_t right[4], left[4], mask[4];
  for (int channel = 0; channel < 4; ++channel) {
    right[channel] = c.rightShift[channel];
    left[channel] = c.leftShift[channel];
    mask[channel] = c.mask[channel];
  }
  const BlitRowJob rowJob = job;
  uint8_t* const out = rowJob.destination;
  const int count = rowJob.count;
  for (int i = 0; i < count; ++i) {
    const uint32_t p = SourcePixel<SourceBytes, Sampled>(rowJob, i);
    const uint32_t result =
        fill | (((p >> right[0]) << left[0]) & mask[0]) | (((p >> right[1]) << left[1]) & mask[1]) |
        (((p >> right[2]) << left[2]) & mask[2]) | (((p >> right[3]) << left[3]) & mask[3]);
    StorePixel<DestinationBytes>(out + static_cast<ptrdiff_t>(i) * DestinationBytes, result);
  }
}

// ---- Fixed layouts with dedicated routines: the channel rule with compile-time shifts.

struct LayoutRGB565 {
  static constexpr int kBytes = 2;
  static constexpr uint32_t kMasks[4] = {0xF800, 0x07E0, 0x001F, 0};
};
struct LayoutBGR24 {
  static constexpr int kBytes = 3;
  static constexpr uint32_t kMasks[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0};
};
struct LayoutARGB4444 {
  static constexpr int kBytes = 2;
  static constexpr uint32_t kMasks[4] = {0x0F00, 0x00F0, 0x000F, 0xF000};
};
struct LayoutBGRA32 {
  static constexpr int kBytes = 4;
  static constexpr uint32_t kMasks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
};

constexpr int ConstTopBit(uint32_t mask) {
  return mask == 0 ? 0 : 31 - std::countl_zero(mask);
}

constexpr uint32_t MoveChannel(uint32_t pixel, uint32_t sourceMask, uint32_t destinationMask) {
  if (sourceMask == 0 || destinationMask == 0) return 0;
  const int d = ConstTopBit(destinationMask) - ConstTopBit(sourceMask);
  return (d >= 0 ? (pixel & sourceMask) << d : (pixel & sourceMask) >> -d) & destinationMask;
}

template <class D, class S>
inline uint32_t ConvertFixedPixel(uint32_t p) {
  uint32_t result = S::kMasks[3] == 0 ? D::kMasks[3] : 0;
  for (int channel = 0; channel < 3; ++channel)
    result |= MoveChannel(p, S::kMasks[channel], D::kMasks[channel]);
  if constexpr (std::is_same_v<S, LayoutARGB4444> && std::is_same_v<D, LayoutBGRA32>) {
    // This pair widens alpha to the full byte so an opaque 4-bit alpha stays opaque.
    result |= ((p >> 12) & 0xF) * 0x11u << 24;
  } else {
    result |= MoveChannel(p, S::kMasks[3], D::kMasks[3]);
  }
  return result;
}

template <class D, class S, bool Sampled>
void ConvertFixed(const BlitRowConversion&, const BlitRowJob& job) {
  const BlitRowJob rowJob = job;  // locals: the stores may alias the job
  for (int i = 0; i < rowJob.count; ++i)
    StorePixel<D::kBytes>(rowJob.destination + static_cast<ptrdiff_t>(i) * D::kBytes,
                          ConvertFixedPixel<D, S>(SourcePixel<S::kBytes, Sampled>(rowJob, i)));
}

// ---- Point scaling within one format: whole pixels copied.

template <int Bytes>
void PointScaleCopy(const BlitRowConversion&, const BlitRowJob& job) {
  uint8_t* out = job.destination;
  for (int i = 0; i < job.count; ++i, out += Bytes)
    std::memcpy(out, job.source + SampledColumn(job, i) * Bytes, Bytes);
}

// ---- Bilinear scaling within one format.

struct BilinearTaps {
  int column;
  int next;
  uint32_t fraction;
};

// The stepping never puts a non-zero fraction on the last source column, so the right neighbour is read
// only when it carries weight and never lies beyond the row.
inline BilinearTaps TapsFor(const BlitRowJob& job, int i) {
  const uint32_t position = job.xStart + static_cast<uint32_t>(i) * job.xStep;
  const int column = static_cast<int>(position >> 16);
  const uint32_t fraction = position & 0xFFFF;
  return {column, fraction == 0 ? column : column + 1, fraction};
}

inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight, int precisionBits) {
  const uint32_t total = 1u << precisionBits;
  return (a * (total - weight) + b * weight) >> precisionBits;
}

// Fixed layouts blend each channel at its own width with weights reduced to WeightBits.
template <class L, int WeightBits>
void BilinearFixed(const BlitRowConversion&, const BlitRowJob& job) {
  const uint32_t wy = job.yFraction >> (16 - WeightBits);
  uint8_t* out = job.destination;
  for (int i = 0; i < job.count; ++i, out += L::kBytes) {
    const BilinearTaps taps = TapsFor(job, i);
    const uint32_t wx = taps.fraction >> (16 - WeightBits);
    const int next = taps.next;
    const uint32_t p0 = LoadPixel<L::kBytes>(job.source + taps.column * L::kBytes);
    const uint32_t p1 = LoadPixel<L::kBytes>(job.source + next * L::kBytes);
    const uint32_t q0 = LoadPixel<L::kBytes>(job.nextSource + taps.column * L::kBytes);
    const uint32_t q1 = LoadPixel<L::kBytes>(job.nextSource + next * L::kBytes);
    uint32_t result = 0;
    for (uint32_t mask : L::kMasks) {
      if (mask == 0) continue;
      const int low = std::countr_zero(mask);
      const auto field = [&](uint32_t p) { return (p & mask) >> low; };
      const uint32_t top = Blend(field(p0), field(p1), wx, WeightBits);
      const uint32_t bottom = Blend(field(q0), field(q1), wx, WeightBits);
      result |= (Blend(top, bottom, wy, WeightBits) << low) & mask;
    }
    StorePixel<L::kBytes>(out, result);
  }
}

// Generic layouts bring each channel to a byte whose top bit is the channel's top bit (narrow channels
// take the next field's bits along) and blend with the full 16-bit fractions.
template <int Bytes>
void BilinearGeneric(const BlitRowConversion& c, const BlitRowJob& job) {
  int shift[4];
  for (int channel = 0; channel < 4; ++channel)
    shift[channel] = c.source.topBits[channel] - 7;
  const uint32_t wy = job.yFraction;
  uint8_t* out = job.destination;
  for (int i = 0; i < job.count; ++i, out += Bytes) {
    const BilinearTaps taps = TapsFor(job, i);
    const uint32_t wx = taps.fraction;
    const int next = taps.next;
    const uint32_t p[4] = {LoadPixel<Bytes>(job.source + taps.column * Bytes),
                           LoadPixel<Bytes>(job.source + next * Bytes),
                           LoadPixel<Bytes>(job.nextSource + taps.column * Bytes),
                           LoadPixel<Bytes>(job.nextSource + next * Bytes)};
    uint32_t result = 0;
    for (int channel = 0; channel < 4; ++channel) {
      const uint32_t mask = c.source.masks[channel];
      if (mask == 0) continue;
      const int s = shift[channel];
      const auto byteOf = [s](uint32_t v) { return (s >= 0 ? v >> s : v << -s) & 0xFF; };
      const uint32_t top = Blend(byteOf(p[0]), byteOf(p[1]), wx, 16);
      const uint32_t bottom = Blend(byteOf(p[2]), byteOf(p[3]), wx, 16);
      const uint32_t value = Blend(top, bottom, wy, 16);
      result |= (s >= 0 ? value << s : value >> -s) & mask;
    }
    StorePixel<Bytes>(out, result);
  }
}

// ---- Selection tables.

template <int SourceBytes, bool Sampled>
BlitRowFunction GenericConverterFor(int destinationBytes) {
  switch (destinationBytes) {
    case 1:
      return &ConvertGeneric<SourceBytes, 1, Sampled>;
    case 2:
      return &ConvertGeneric<SourceBytes, 2, Sampled>;
    case 3:
      return &ConvertGeneric<SourceBytes, 3, Sampled>;
    default:
      return &ConvertGeneric<SourceBytes, 4, Sampled>;
  }
}

template <bool Sampled>
BlitRowFunction GenericConverter(int destinationBytes, int sourceBytes) {
  switch (sourceBytes) {
    case 1:
      return GenericConverterFor<1, Sampled>(destinationBytes);
    case 2:
      return GenericConverterFor<2, Sampled>(destinationBytes);
    case 3:
      return GenericConverterFor<3, Sampled>(destinationBytes);
    default:
      return GenericConverterFor<4, Sampled>(destinationBytes);
  }
}

enum FixedLayout { kFixedRGB565, kFixedBGR24, kFixedARGB4444, kFixedBGRA32, kFixedNone };

const PixelFormatDesc& FixedDescriptor(FixedLayout layout) {
  // Built once, under the language's one-time guard for local statics.
  static const PixelFormatDesc descriptors[4] = {
      TextureFormatToPixelFormatDesc(kTexFormatRGB565), TextureFormatToPixelFormatDesc(kTexFormatBGR24),
      TextureFormatToPixelFormatDesc(kTexFormatARGB4444), TextureFormatToPixelFormatDesc(kTexFormatBGRA32)};
  return descriptors[layout];
}

FixedLayout FixedLayoutOf(const PixelFormatDesc& desc) {
  for (int layout = 0; layout < kFixedNone; ++layout)
    if (desc.Equals(FixedDescriptor(static_cast<FixedLayout>(layout))))
      return static_cast<FixedLayout>(layout);
  return kFixedNone;
}

template <class D, bool Sampled>
BlitRowFunction FixedConverterFrom(FixedLayout source) {
  switch (source) {
    case kFixedRGB565:
      return &ConvertFixed<D, LayoutRGB565, Sampled>;
    case kFixedBGR24:
      return &ConvertFixed<D, LayoutBGR24, Sampled>;
    case kFixedARGB4444:
      return &ConvertFixed<D, LayoutARGB4444, Sampled>;
    default:
      return &ConvertFixed<D, LayoutBGRA32, Sampled>;
  }
}

template <bool Sampled>
BlitRowFunction FixedConverter(FixedLayout destination, FixedLayout source) {
  switch (destination) {
    case kFixedRGB565:
      return FixedConverterFrom<LayoutRGB565, Sampled>(source);
    case kFixedBGR24:
      return FixedConverterFrom<LayoutBGR24, Sampled>(source);
    case kFixedARGB4444:
      return FixedConverterFrom<LayoutARGB4444, Sampled>(source);
    default:
      return FixedConverterFrom<LayoutBGRA32, Sampled>(source);
  }
}

BlitRowFunction PointScaleCopier(int bytes) {
  switch (bytes) {
    case 1:
      return &PointScaleCopy<1>;
    case 2:
      return &PointScaleCopy<2>;
    case 3:
      return &PointScaleCopy<3>;
    default:
      return &PointScaleCopy<4>;
  }
}

BlitRowFunction BilinearScaler(const PixelFormatDesc& desc) {
  switch (FixedLayoutOf(desc)) {
    case kFixedRGB565:
      return &BilinearFixed<LayoutRGB565, 5>;
    case kFixedBGR24:
      return &BilinearFixed<LayoutBGR24, 8>;
    case kFixedARGB4444:
      return &BilinearFixed<LayoutARGB4444, 4>;
    case kFixedBGRA32:
      return &BilinearFixed<LayoutBGRA32, 8>;
    case kFixedNone:
      break;
  }
  switch (desc.BytesPerPixel()) {
    case 1:
      return &BilinearGeneric<1>;
    case 2:
      return &BilinearGeneric<2>;
    case 3:
      return &BilinearGeneric<3>;
    default:
      return &BilinearGeneric<4>;
  }
}

void ComputeChannelRule(BlitRowConversion& c) {
  for (int channel = 0; channel < 4; ++channel) {
    const uint32_t ms = c.source.masks[channel], md = c.destination.masks[channel];
    if (ms == 0 || md == 0) continue;
    const int d = TopBit(md) - TopBit(ms);
    c.leftShift[channel] = static_cast<uint8_t>(std::max(d, 0));
    c.rightShift[channel] = static_cast<uint8_t>(std::max(-d, 0));
    c.mask[channel] = md & (d >= 0 ? ms << d : ms >> -d);
  }
  c.fill = c.source.masks[PixelFormatDesc::kAlpha] == 0 ? c.destination.masks[PixelFormatDesc::kAlpha] : 0;
}

BlitRowFunction ConverterFor(const PixelFormatDesc& destination, const PixelFormatDesc& source,
                             bool sampled) {
  const FixedLayout d = FixedLayoutOf(destination), s = FixedLayoutOf(source);
  if (d != kFixedNone && s != kFixedNone)
    return sampled ? FixedConverter<true>(d, s) : FixedConverter<false>(d, s);
  return sampled ? GenericConverter<true>(destination.BytesPerPixel(), source.BytesPerPixel())
                 : GenericConverter<false>(destination.BytesPerPixel(), source.BytesPerPixel());
}

void CopyRows(const BlitSurface& destination, const BlitSurface& source) {
  const size_t rowLength = static_cast<size_t>(std::min(destination.width, source.width)) *
                           static_cast<size_t>(destination.desc.BytesPerPixel());
  const int rows = std::min(destination.height, source.height);
  for (int row = 0; row < rows; ++row)
    std::memmove(destination.Row(row), source.Row(row), rowLength);
}

}  // namespace

PixelFormatDesc PixelFormatDesc::Make(int bitsPerPixel, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                                      uint32_t kindBit) {
  PixelFormatDesc desc;
  desc.kind = (static_cast<uint32_t>(bitsPerPixel) & kBitsPerPixelMask) | kRGBAOrder | kindBit;
  const uint32_t masks[4] = {r, g, b, a};
  for (int channel = 0; channel < 4; ++channel) {
    desc.masks[channel] = masks[channel];
    desc.widths[channel] =
        masks[channel] == 0 ? 0 : static_cast<uint8_t>(TopBit(masks[channel]) - LowBit(masks[channel]) + 1);
    desc.topBits[channel] = static_cast<uint8_t>(TopBit(masks[channel]));
  }
  return desc;
}

bool PixelFormatDesc::Equals(const PixelFormatDesc& other) const {
  return kind == other.kind && std::equal(masks, masks + 4, other.masks);
}

PixelFormatDesc TextureFormatToPixelFormatDesc(int format) {
  constexpr uint32_t kInt = PixelFormatDesc::kIntegerPixel;
  switch (format) {
    case kTexFormatAlpha8:
      return PixelFormatDesc::Make(8, 0, 0, 0, 0xFF, kInt);
    case kTexFormatARGB4444:
      return PixelFormatDesc::Make(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kInt);
    case kTexFormatRGB24:
      return PixelFormatDesc::Make(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kInt);
    case kTexFormatRGBA32:
      return PixelFormatDesc::Make(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, kInt);
    case kTexFormatARGB32:
      return PixelFormatDesc::Make(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kInt);
    case kTexFormatARGBFloat:
      return PixelFormatDesc::Make(128, 1u << 1, 1u << 2, 1u << 3, 1u << 0, PixelFormatDesc::kFloatChannels);
    case kTexFormatRGB565:
      return PixelFormatDesc::Make(16, 0xF800, 0x07E0, 0x001F, 0, kInt);
    case kTexFormatBGR24:
      return PixelFormatDesc::Make(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kInt);
    case kTexFormatRGBA4444:
      return PixelFormatDesc::Make(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kInt);
    case kTexFormatBGRA32:
      return PixelFormatDesc::Make(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kInt);
    case kTexFormatRGBAHalf:
      return PixelFormatDesc::Make(64, 1u << 0, 1u << 1, 1u << 2, 1u << 3, PixelFormatDesc::kHalfChannels);
    default:
      return {};
  }
}

BlitSurface::BlitSurface(int width, int height, int pitch, const PixelFormatDesc& desc, void* pixels)
    : width(width), height(height), pitch(pitch), desc(desc), pixels(static_cast<uint8_t*>(pixels)) {}

BlitSurface::BlitSurface(int width, int height, const PixelFormatDesc& desc)
    : width(width), height(height), pitch(width * desc.BytesPerPixel()), desc(desc), m_Owned(true) {
  pixels = new uint8_t[static_cast<size_t>(width) * height * desc.BytesPerPixel() + desc.BytesPerPixel()];
}

BlitSurface::~BlitSurface() {
  if (m_Owned) delete[] pixels;
}

int ComputeBlitKind(const BlitSurface& destination, const BlitSurface& source, ImageBlitMode mode) {
  const bool sizesDiffer = destination.width != source.width || destination.height != source.height;
  const bool descriptorsDiffer = !destination.desc.Equals(source.desc);
  int kind = descriptorsDiffer ? 2 : 0;
  if (sizesDiffer && mode == kImageBlitBilinearScale)
    kind += 5;
  else if (sizesDiffer && mode == kImageBlitPointScale)
    kind += 1;
  // Bilinear blends within one layout only; a conversion scales by point sampling instead.
  if (descriptorsDiffer) kind &= ~4;
  return kind;
}

BlitRowConversion SelectBlitRowFunction(const PixelFormatDesc& destination, const PixelFormatDesc& source,
                                        int kind) {
  BlitRowConversion c;
  c.destination = destination;
  c.source = source;
  ComputeChannelRule(c);
  switch (kind) {
    case 1:
      c.function = PointScaleCopier(source.BytesPerPixel());
      break;
    case 2:
      c.function = ConverterFor(destination, source, false);
      break;
    case 3:
      c.function = ConverterFor(destination, source, true);
      break;
    case 5:
      c.function = BilinearScaler(source);
      break;
    default:
      break;
  }
  return c;
}

BlitAxisSteps PointScaleSteps(int sourceSize, int destinationSize) {
  const uint32_t step = static_cast<uint32_t>((static_cast<uint64_t>(sourceSize) << 16) / destinationSize);
  return {step / 2, step};
}

BlitAxisSteps BilinearScaleSteps(int sourceSize, int destinationSize) {
  const uint64_t scaled = static_cast<uint64_t>(sourceSize) << 16;
  if (destinationSize < sourceSize) {
    const uint32_t step = static_cast<uint32_t>(scaled / destinationSize);
    return {step / 2 - 32768u, step};
  }
  return {0, static_cast<uint32_t>((scaled - 65536) / std::max(destinationSize - 1, 1))};
}

void BlitSurfaces(const BlitSurface& destination, const BlitSurface& source, ImageBlitMode mode) {
  const int kind = ComputeBlitKind(destination, source, mode);
  if (kind == 0) return CopyRows(destination, source);
  if (destination.desc.IsFloatingPoint() || source.desc.IsFloatingPoint())
    return BlitFloatSurfaces(destination, source, mode);

  const BlitRowConversion c = SelectBlitRowFunction(destination.desc, source.desc, kind);
  BlitRowJob job{};
  if (kind == 2) {
    job.count = std::min(destination.width, source.width);
    const int rows = std::min(destination.height, source.height);
    for (int row = 0; row < rows; ++row) {
      job.destination = destination.Row(row);
      job.source = source.Row(row);
      c.function(c, job);
    }
    return;
  }
  const bool bilinear = kind == 5;
  const BlitAxisSteps x = bilinear ? BilinearScaleSteps(source.width, destination.width)
                                   : PointScaleSteps(source.width, destination.width);
  const BlitAxisSteps y = bilinear ? BilinearScaleSteps(source.height, destination.height)
                                   : PointScaleSteps(source.height, destination.height);
  job.count = destination.width;
  job.xStart = x.start;
  job.xStep = x.step;
  for (int row = 0; row < destination.height; ++row) {
    const uint32_t position = y.start + static_cast<uint32_t>(row) * y.step;
    const int sourceRow = std::min(static_cast<int>(position >> 16), source.height - 1);
    job.destination = destination.Row(row);
    job.source = source.Row(sourceRow);
    job.nextSource = source.Row(std::min(sourceRow + 1, source.height - 1));
    job.yFraction = position & 0xFFFF;
    c.function(c, job);
  }
}
