#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/Image.h"

// PNG and JPEG files in memory, through libpng and libjpeg. Engine images keep their bottom row first and
// the files their top row first, so file row n is image row height - 1 - n in both directions.

// Where a decoder puts its rows. Asked once the file's size is known: the target format is RGB24 (3) for
// JPEG and ARGB32 (5) for PNG, or DXT1 (10) / DXT5 (12) when compressing, in which case the view to return
// is a 32-bit RGBA32 staging image. A view without data refuses the image and the decoder fails.
class ImageDecodeTarget {
 public:
  virtual ImageReference Prepare(int width, int height, int format) = 0;

 protected:
  ~ImageDecodeTarget() = default;
};

// False for data that is not a file of the kind (or is damaged); a truncated JPEG decodes as far as it
// goes.
bool DecodeJPEGImage(const uint8_t* data, size_t size, bool compress, ImageDecodeTarget& target);
bool DecodePNGImage(const uint8_t* data, size_t size, bool compress, ImageDecodeTarget& target);

// RGB24, RGB565 and BGR24 images become RGB PNGs, every other format RGBA. True when bytes were written.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& output);
// quality goes to libjpeg as it is.
bool ConvertImageToJPGBuffer(const ImageReference& image, std::vector<uint8_t>& output, int quality);
bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path);

// The 8 × 8 RGB24 picture a failed load leaves in a texture: a red question mark on white.
void FillErrorImage(const ImageReference& image);
