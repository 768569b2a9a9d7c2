#include "Tests/Support/PNGBuilder.h"

#include <png.h>

#include <csetjmp>

namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void Flush(png_structp) {}

// Kept free of destructible locals: libpng reports errors by longjmp.
bool Write(png_structp png, png_infop info, const PNGSpec& spec, png_bytep* rows, std::vector<uint8_t>* out) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height),
               spec.bitDepth, spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colors[256];
  const int entries = static_cast<int>(spec.palette.size() / 3);
  for (int i = 0; i < entries && i < 256; ++i)
    colors[i] = {spec.palette[i * 3], spec.palette[i * 3 + 1], spec.palette[i * 3 + 2]};
  if (entries > 0) png_set_PLTE(png, info, colors, entries);
  if (!spec.transparency.empty())
    png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
  if (spec.gamma > 0) png_set_gAMA(png, info, spec.gamma);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<uint8_t> BuildPNG(const PNGSpec& spec) {
  std::vector<uint8_t> out;
  std::vector<png_bytep> rows;
  std::vector<std::vector<uint8_t>> copies = spec.rows;
  for (auto& row : copies)
    rows.push_back(row.data());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!Write(png, info, spec, rows.data(), &out)) out.clear();
  png_destroy_write_struct(&png, &info);
  return out;
}
