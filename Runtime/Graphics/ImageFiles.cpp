#include "Runtime/Graphics/ImageFiles.h"
#include "Runtime/Graphics/TextureFormats.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
// clang-format on

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/TextureFormat.h"

// libpng and libjpeg report errors by longjmp. Every function below that calls into them keeps only
// trivially destructible locals between its setjmp and the library calls, so a jump skips no destructor:
// C++ objects (staging images, output arrays) live in the callers.

namespace {

// ---- libjpeg plumbing

struct JPEGErrorManager {
  jpeg_error_mgr standard;
  jmp_buf jump;
};

void JPEGOutputMessage(j_common_ptr info) {
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  PrintfConsole("%s\n", text);
}

// The standard manager would end the process; this one hands control back to the decoder or encoder.
[[noreturn]] void JPEGErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

void InitJPEGErrors(JPEGErrorManager& errors) {
  jpeg_std_error(&errors.standard);
  errors.standard.error_exit = JPEGErrorExit;
  errors.standard.output_message = JPEGOutputMessage;
}

const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Truncated data is completed with an end-of-image marker, after libjpeg's premature-end warning.
boolean FillInputBuffer(j_decompress_ptr info) {
  WARNMS(info, JWRN_JPEG_EOF);
  info->src->next_input_byte = kFakeEndOfImage;
  info->src->bytes_in_buffer = 2;
  return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = info->src;
  while (count > static_cast<long>(source->bytes_in_buffer)) {
    count -= static_cast<long>(source->bytes_in_buffer);
    FillInputBuffer(info);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<size_t>(count);
}

void AttachMemorySource(j_decompress_ptr info, const uint8_t* data, size_t size) {
  if (info->src == nullptr)
    info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
  jpeg_source_mgr* source = info->src;
  source->init_source = InitSource;
  source->fill_input_buffer = FillInputBuffer;
  source->skip_input_data = SkipInputData;
  source->resync_to_restart = jpeg_resync_to_restart;
  source->term_source = TermSource;
  source->next_input_byte = data;
  source->bytes_in_buffer = size;
}

// Encoding writes through one 65535-byte work buffer appended to the output whenever it fills.
constexpr size_t kJPEGChunk = 0xFFFF;

struct JPEGMemoryDestination {
  jpeg_destination_mgr manager;
  JOCTET* buffer;
  std::vector<uint8_t>* output;
  size_t lastChunkBytes;
  size_t fullChunks;
};

void InitDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<JPEGMemoryDestination*>(info->dest);
  destination->manager.next_output_byte = destination->buffer;
  destination->manager.free_in_buffer = kJPEGChunk;
  destination->lastChunkBytes = 0;
  destination->fullChunks = 0;
}

boolean EmptyOutputBuffer(j_compress_ptr info) {
  auto* destination = reinterpret_cast<JPEGMemoryDestination*>(info->dest);
  destination->output->insert(destination->output->end(), destination->buffer,
                              destination->buffer + kJPEGChunk);
  destination->manager.next_output_byte = destination->buffer;
  destination->manager.free_in_buffer = kJPEGChunk;
  ++destination->fullChunks;
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  auto* destination = reinterpret_cast<JPEGMemoryDestination*>(info->dest);
  destination->lastChunkBytes = kJPEGChunk - destination->manager.free_in_buffer;
}

// ---- JPEG

struct JPEGDecode {
  jpeg_decompress_struct info;
  JPEGErrorManager errors;
};

// Stores one decoded scanline: libjpeg delivers blue, green, red (or grey); images hold red, green, blue.
void StoreJPEGRow(const JSAMPLE* in, int components, int width, uint8_t* out, bool staging) {
  const int stride = staging ? 4 : 3;
  for (int x = 0; x < width; ++x, out += stride) {
    if (components == 1) {
      out[0] = out[1] = out[2] = in[x];
    } else {
      out[0] = in[x * 3 + 2];
      out[1] = in[x * 3 + 1];
      out[2] = in[x * 3];
    }
    if (staging) out[3] = 255;
  }
}

bool RunJPEGDecode(JPEGDecode& d, const uint8_t* data, size_t size, bool compress,
                   ImageDecodeTarget& target) {
  if (setjmp(d.errors.jump) != 0) return false;
  AttachMemorySource(&d.info, data, size);
  jpeg_read_header(&d.info, TRUE);
  if (d.info.jpeg_color_space != JCS_GRAYSCALE) d.info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&d.info);
  const int width = static_cast<int>(d.info.output_width), height = static_cast<int>(d.info.output_height);
  const int components = d.info.output_components;
  const uint64_t rowLength = uint64_t{d.info.output_width} * static_cast<uint64_t>(components);
  if (rowLength > std::numeric_limits<uint32_t>::max()) return false;
  if (components != 1 && components != 3) return false;
  JSAMPARRAY scanline = (*d.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d.info), JPOOL_IMAGE,
                                                    static_cast<JDIMENSION>(rowLength), 1);
  const ImageReference destination =
      target.Prepare(width, height, compress ? kTexFormatDXT1 : kTexFormatRGB24);
  if (destination.GetImageData() == nullptr) return false;
  while (d.info.output_scanline < d.info.output_height) {
    const int n = static_cast<int>(d.info.output_scanline);
    jpeg_read_scanlines(&d.info, scanline, 1);
    StoreJPEGRow(scanline[0], components, width, destination.GetRowPtr(height - 1 - n), compress);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

struct JPEGEncode {
  jpeg_compress_struct info;
  JPEGErrorManager errors;
  JPEGMemoryDestination destination;
};

bool RunJPEGEncode(JPEGEncode& e, const ImageReference& bgr, int quality) {
  if (setjmp(e.errors.jump) != 0) return false;
  e.info.dest = &e.destination.manager;
  e.destination.manager.init_destination = InitDestination;
  e.destination.manager.empty_output_buffer = EmptyOutputBuffer;
  e.destination.manager.term_destination = TermDestination;
  e.info.image_width = static_cast<JDIMENSION>(bgr.GetWidth());
  e.info.image_height = static_cast<JDIMENSION>(bgr.GetHeight());
  e.info.input_components = 3;
  e.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e.info);
  // The staging rows hold blue, green, red, which is what libjpeg is told to read.
  e.info.in_color_space = JCS_EXT_BGR;
  jpeg_set_quality(&e.info, quality, FALSE);
  jpeg_start_compress(&e.info, TRUE);
  for (int row = bgr.GetHeight() - 1; row >= 0; --row) {
    JSAMPROW line = bgr.GetRowPtr(row);
    jpeg_write_scanlines(&e.info, &line, 1);
  }
  jpeg_finish_compress(&e.info);
  return true;
}

// ---- PNG

struct PNGReader {
  const uint8_t* data;
  size_t left;
};

void PNGWarning(png_structp, png_const_charp) {}

void PNGError(png_structp png, png_const_charp message) {
  PrintfConsole("libpng error: %s\n", message);
  png_longjmp(png, 1);
}

void ReadPNGData(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<PNGReader*>(png_get_io_ptr(png));
  const size_t n = count < reader->left ? count : reader->left;
  std::memcpy(out, reader->data, n);
  reader->data += n;
  reader->left -= n;
  // A short read leaves the rest of libpng's buffer as it is; its own checks then fail the image.
}

struct PNGDecode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PNGReader reader{};
  png_bytep* rows = nullptr;
};

bool RunPNGDecode(PNGDecode& d, bool compress, ImageDecodeTarget& target) {
  if (setjmp(png_jmpbuf(d.png)) != 0) return false;
  png_set_read_fn(d.png, &d.reader, ReadPNGData);
  png_read_info(d.png, d.info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(d.png, d.info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  png_set_strip_16(d.png);
  png_set_packing(d.png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d.png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
  const bool transparency = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
  if (transparency) png_set_tRNS_to_alpha(d.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d.png);
  if (!compress) png_set_swap_alpha(d.png);
  if (!transparency && (colorType & PNG_COLOR_MASK_ALPHA) == 0)
    png_set_filler(d.png, 0xFF, compress ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
  double gamma = 0;
  if (png_get_gAMA(d.png, d.info, &gamma) != 0) png_set_gamma(d.png, 2.0, gamma);
  png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  if (width > static_cast<png_uint_32>(std::numeric_limits<int>::max()) ||
      height > static_cast<png_uint_32>(std::numeric_limits<int>::max()))
    return false;
  const ImageReference destination = target.Prepare(static_cast<int>(width), static_cast<int>(height),
                                                    compress ? kTexFormatDXT5 : kTexFormatARGB32);
  if (destination.GetImageData() == nullptr) return false;
  d.rows = static_cast<png_bytep*>(png_malloc(d.png, sizeof(png_bytep) * height));
  for (png_uint_32 n = 0; n < height; ++n)
    d.rows[n] = destination.GetRowPtr(static_cast<int>(height - 1 - n));
  png_read_image(d.png, d.rows);
  png_read_end(d.png, nullptr);
  return true;
}

void AppendPNGData(png_structp png, png_bytep data, png_size_t count) {
  auto* output = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  output->insert(output->end(), data, data + count);
}

void FlushPNGData(png_structp) {}

bool RunPNGEncode(png_structp png, png_infop info, const ImageReference& staging, bool alpha,
                  std::vector<uint8_t>& output) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, &output, AppendPNGData, FlushPNGData);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(staging.GetWidth()),
               static_cast<png_uint_32>(staging.GetHeight()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = staging.GetHeight() - 1; row >= 0; --row)
    png_write_row(png, staging.GetRowPtr(row));
  png_write_end(png, info);
  return true;
}

}  // namespace

bool DecodeJPEGImage(const uint8_t* data, size_t size, bool compress, ImageDecodeTarget& target) {
  if (data == nullptr || size == 0) return false;
  JPEGDecode d;
  InitJPEGErrors(d.errors);
  d.info.err = &d.errors.standard;
  jpeg_create_decompress(&d.info);
  const bool ok = RunJPEGDecode(d, data, size, compress, target);
  jpeg_destroy_decompress(&d.info);
  return ok;
}

bool DecodePNGImage(const uint8_t* data, size_t size, bool compress, ImageDecodeTarget& target) {
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  PNGDecode d;
  d.reader = {data, size};
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
  if (d.png == nullptr) return false;
  d.info = png_create_info_struct(d.png);
  const bool ok = d.info != nullptr && RunPNGDecode(d, compress, target);
  if (d.rows != nullptr) png_free(d.png, d.rows);
  png_destroy_read_struct(&d.png, d.info != nullptr ? &d.info : nullptr, nullptr);
  return ok;
}

bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& output) {
  if (image.GetImageData() == nullptr) return false;
  const int format = image.GetFormat();
  const bool alpha = format != kTexFormatRGB24 && format != kTexFormatRGB565 && format != kTexFormatBGR24;
  Image staging(image.GetWidth(), image.GetHeight(), alpha ? kTexFormatRGBA32 : kTexFormatRGB24);
  staging.BlitImage(image);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  output.reserve(output.size() + 4096);
  const size_t before = output.size();
  const bool ok = info != nullptr && RunPNGEncode(png, info, staging, alpha, output);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return ok && output.size() > before;
}

bool ConvertImageToJPGBuffer(const ImageReference& image, std::vector<uint8_t>& output, int quality) {
  if (image.GetImageData() == nullptr) return false;
  Image staging(image.GetWidth(), image.GetHeight(), kTexFormatBGR24);
  staging.BlitImage(image);
  std::vector<JOCTET> buffer(kJPEGChunk);
  JPEGEncode e;
  InitJPEGErrors(e.errors);
  e.info.err = &e.errors.standard;
  e.destination.buffer = buffer.data();
  e.destination.output = &output;
  e.destination.lastChunkBytes = 0;
  jpeg_create_compress(&e.info);
  const bool ok = RunJPEGEncode(e, staging, quality);
  jpeg_destroy_compress(&e.info);
  if (ok)
    output.insert(output.end(), buffer.begin(),
                  buffer.begin() + static_cast<ptrdiff_t>(e.destination.lastChunkBytes));
  return ok;
}

bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ConvertImageToPNGBuffer(image, bytes) ||
      bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return false;
  return WriteBytesToFile(bytes.data(), static_cast<int32_t>(bytes.size()), path);
}

void FillErrorImage(const ImageReference& image) {
  // Rows as stored, bottom first; 1 is red.
  static const char* const kRows[8] = {"00011000", "00011000", "00000000", "00011000",
                                       "00001100", "01100110", "01100110", "00111100"};
  Image picture(8, 8, kTexFormatRGB24);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = picture.GetRowPtr(y) + x * 3;
      const bool red = kRows[y][x] == '1';
      p[0] = 255;
      p[1] = p[2] = red ? 0 : 255;
    }
  ImageReference target = image;
  target.BlitImage(picture);
}
