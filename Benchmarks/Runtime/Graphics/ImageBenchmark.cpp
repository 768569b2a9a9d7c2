// The image code against the plain loops and library calls it replaces: a format-converting blit and a
// bilinear downscale against per-pixel loops, PNG loading against libpng's own simplified reader, and
// half conversion against the compiler's _Float16. Reported per pixel or per value.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/HalfFloat.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageFiles.h"
#include "Runtime/Graphics/TextureFormats.h"

namespace {

void ReportPerItem(benchmark::State& state, int64_t items) {
  state.SetItemsProcessed(state.iterations() * items);
}

void FillNoise(ImageReference& image) {
  std::mt19937 random(7);
  uint8_t* data = image.GetImageData();
  const size_t bytes = static_cast<size_t>(image.GetRowBytes()) * image.GetHeight();
  for (size_t i = 0; i < bytes; ++i)
    data[i] = static_cast<uint8_t>(random());
}

constexpr int kBlitSide = 1024;

void BM_BlitRGBA32ToBGRA32(benchmark::State& state) {
  Image source(kBlitSide, kBlitSide, kTexFormatRGBA32);
  Image destination(kBlitSide, kBlitSide, kTexFormatBGRA32);
  FillNoise(source);
  for (auto _ : state) {
    destination.BlitImage(source);
    benchmark::DoNotOptimize(destination.GetImageData());
  }
  ReportPerItem(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_BlitRGBA32ToBGRA32);

void BM_SwizzleLoopRGBA32ToBGRA32(benchmark::State& state) {
  std::vector<uint8_t> source(size_t{kBlitSide} * kBlitSide * 4);
  std::vector<uint8_t> destination(source.size());
  std::mt19937 random(7);
  for (uint8_t& byte : source)
    byte = static_cast<uint8_t>(random());
  for (auto _ : state) {
    for (size_t i = 0; i < source.size(); i += 4) {
      destination[i + 0] = source[i + 2];
      destination[i + 1] = source[i + 1];
      destination[i + 2] = source[i + 0];
      destination[i + 3] = source[i + 3];
    }
    benchmark::DoNotOptimize(destination.data());
  }
  ReportPerItem(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_SwizzleLoopRGBA32ToBGRA32);

void BM_BlitBilinearHalve(benchmark::State& state) {
  Image source(2 * kBlitSide, 2 * kBlitSide, kTexFormatRGBA32);
  Image destination(kBlitSide, kBlitSide, kTexFormatRGBA32);
  FillNoise(source);
  for (auto _ : state) {
    destination.BlitImage(source, kImageBlitBilinearScale);
    benchmark::DoNotOptimize(destination.GetImageData());
  }
  ReportPerItem(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_BlitBilinearHalve);

// Textbook bilinear sampling with floats, one destination pixel at a time.
void BM_BilinearLoopHalve(benchmark::State& state) {
  const int sourceSide = 2 * kBlitSide;
  std::vector<uint8_t> source(size_t{4} * sourceSide * sourceSide);
  std::vector<uint8_t> destination(size_t{4} * kBlitSide * kBlitSide);
  std::mt19937 random(7);
  for (uint8_t& byte : source)
    byte = static_cast<uint8_t>(random());
  const float step = static_cast<float>(sourceSide - 1) / static_cast<float>(kBlitSide - 1);
  for (auto _ : state) {
    for (int y = 0; y < kBlitSide; ++y) {
      const float fy = static_cast<float>(y) * step;
      const int y0 = static_cast<int>(fy);
      const int y1 = std::min(y0 + 1, sourceSide - 1);
      const float wy = fy - static_cast<float>(y0);
      for (int x = 0; x < kBlitSide; ++x) {
        const float fx = static_cast<float>(x) * step;
        const int x0 = static_cast<int>(fx);
        const int x1 = std::min(x0 + 1, sourceSide - 1);
        const float wx = fx - static_cast<float>(x0);
        for (int c = 0; c < 4; ++c) {
          const auto at = [&](int sx, int sy) {
            return static_cast<float>(source[(size_t{4} * sy * sourceSide) + 4 * sx + c]);
          };
          const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * wx;
          const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * wx;
          destination[(size_t{4} * y * kBlitSide) + 4 * x + c] =
              static_cast<uint8_t>(top + (bottom - top) * wy + 0.5f);
        }
      }
    }
    benchmark::DoNotOptimize(destination.data());
  }
  ReportPerItem(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_BilinearLoopHalve);

std::vector<uint8_t> NoisyPNG() {
  Image image(kBlitSide, kBlitSide, kTexFormatRGBA32);
  // Smooth content compresses like a real texture; pure noise would measure only zlib.
  for (int y = 0; y < kBlitSide; ++y) {
    uint8_t* row = image.GetRowPtr(y);
    for (int x = 0; x < kBlitSide; ++x) {
      row[4 * x + 0] = static_cast<uint8_t>(x);
      row[4 * x + 1] = static_cast<uint8_t>(y);
      row[4 * x + 2] = static_cast<uint8_t>(x ^ y);
      row[4 * x + 3] = 255;
    }
  }
  std::vector<uint8_t> png;
  ConvertImageToPNGBuffer(image, png);
  return png;
}

class DiscardingTarget final : public ImageDecodeTarget {
 public:
  ImageReference Prepare(int width, int height, int format) override {
    m_Image.SetStorage(width, height, format, false);
    return m_Image;
  }

 private:
  Image m_Image;
};

void BM_LoadPNG(benchmark::State& state) {
  const std::vector<uint8_t> png = NoisyPNG();
  DiscardingTarget target;
  for (auto _ : state)
    benchmark::DoNotOptimize(DecodePNGImage(png.data(), png.size(), false, target));
  ReportPerItem(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_LoadPNG);

void BM_LoadPNGWithLibpng(benchmark::State& state) {
  const std::vector<uint8_t> png = NoisyPNG();
  std::vector<uint8_t> pixels(size_t{4} * kBlitSide * kBlitSide);
  for (auto _ : state) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    image.format = PNG_FORMAT_ARGB;
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  ReportPerItem(state, int64_t{kBlitSide} * kBlitSide);
}
BENCHMARK(BM_LoadPNGWithLibpng);

constexpr int kHalfCount = 1 << 20;

std::vector<float> SampleFloats() {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> range(-70000.0f, 70000.0f);
  std::vector<float> values(kHalfCount);
  for (float& value : values)
    value = range(random);
  return values;
}

void BM_FloatToHalf(benchmark::State& state) {
  const std::vector<float> values = SampleFloats();
  std::vector<uint16_t> halves(values.size());
  for (auto _ : state) {
    for (size_t i = 0; i < values.size(); ++i)
      halves[i] = FloatToHalf(values[i]);
    benchmark::DoNotOptimize(halves.data());
  }
  ReportPerItem(state, kHalfCount);
}
BENCHMARK(BM_FloatToHalf);

void BM_Float16Cast(benchmark::State& state) {
  const std::vector<float> values = SampleFloats();
  std::vector<_Float16> halves(values.size());
  for (auto _ : state) {
    for (size_t i = 0; i < values.size(); ++i)
      halves[i] = static_cast<_Float16>(values[i]);
    benchmark::DoNotOptimize(halves.data());
  }
  ReportPerItem(state, kHalfCount);
}
BENCHMARK(BM_Float16Cast);

}  // namespace
