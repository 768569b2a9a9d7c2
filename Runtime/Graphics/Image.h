#pragma once

#include <cstdint>

#include "Runtime/Graphics/ImageBlitting.h"

struct ColorRGBA32;

// Pixels on the processor. An ImageReference is a view (format, size, row pitch, data) that does not own
// its pixels; an Image owns them. Only the image formats carry pixels: 1 Alpha8, 2 ARGB4444, 3 RGB24,
// 4 RGBA32, 5 ARGB32, 6 ARGBFloat, 7 RGB565, 8 BGR24, 13 RGBA4444, 14 BGRA32, 17 RGBAHalf. A view of any
// other format, or of a size that is not positive, has no data and every operation on it does nothing.
// Row 0 is the first row in memory; which edge of a picture it shows is the caller's convention.
class ImageReference {
 public:
  // Bits of ClearImage's flags.
  enum ClearFlags { kClearColor = 1, kClearAlpha = 2 };

  ImageReference() = default;
  ImageReference(int width, int height, int rowBytes, int format, void* data);

  int GetFormat() const { return m_Format; }
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  int GetRowBytes() const { return m_RowBytes; }
  uint8_t* GetImageData() const { return m_Data; }
  uint8_t* GetRowPtr(int row) const { return m_Data + static_cast<intptr_t>(row) * m_RowBytes; }

  // A view of the rectangle, clamped to this image; without data when it is empty.
  ImageReference ClipImage(int x, int y, int width, int height) const;
  // Converts the source into this image; the mode decides whether differing sizes are scaled.
  void BlitImage(const ImageReference& source, ImageBlitMode mode = kImageBlitCopy);
  // Places the source with its first pixel at (x, y) of this image, clipped to both, converting formats.
  void BlitImageAt(int x, int y, const ImageReference& source);
  // Exchanges rows r and height - 1 - r.
  void FlipImageY();
  // Sets the channels that clearFlags selects to the colour, keeping the others.
  void ClearImage(const ColorRGBA32& color, int clearFlags);

  static bool IsImageFormat(int format);

 protected:
  int m_Format = 0;
  int m_Width = 0;
  int m_Height = 0;
  int m_RowBytes = 0;
  uint8_t* m_Data = nullptr;
};

// An image that owns its pixels (row pitch = width × bytes per pixel, 16 bytes of slack after the last
// row, 16-byte aligned).
class Image : public ImageReference {
 public:
  Image() = default;
  Image(int width, int height, int format);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // New size and format; the buffer stays when it is big enough (or, with exactSize, exactly as big).
  // The pixels are undefined afterwards.
  void SetStorage(int width, int height, int format, bool exactSize);
  // Replaces the pixels with the source blitted to the new size and format; the source may be this image.
  void ReformatImage(const ImageReference& source, int width, int height, int format, ImageBlitMode mode);
  void ReformatImage(int width, int height, int format, ImageBlitMode mode);

 private:
  void Allocate();
};
