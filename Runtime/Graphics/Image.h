#pragma once

#include <cstdint>

// Pixels on the processor. An ImageReference is a view (format, size, row pitch, data) that does not own
// its pixels; an Image owns them. Only the integer image formats carry pixels: 1 Alpha8, 2 ARGB4444,
// 3 RGB24, 4 RGBA32, 5 ARGB32, 7 RGB565, 8 BGR24, 13 RGBA4444, 14 BGRA32; a view of any other format, or of
// a size that is not positive, has no data and every operation on it does nothing.
class ImageReference {
 public:
  ImageReference() = default;
  ImageReference(int width, int height, int rowBytes, int format, void* data);

  int GetFormat() const { return m_Format; }
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  int GetRowBytes() const { return m_RowBytes; }
  uint8_t* GetImageData() const { return m_Data; }
  uint8_t* GetRowPtr(int row) const { return m_Data + static_cast<intptr_t>(row) * m_RowBytes; }

  // Converts the source into this image, pixel for pixel over the overlapping size (no scaling).
  void BlitImage(const ImageReference& source);
  // Places the source with its first pixel at (x, y) of this image, clipped to both, converting formats.
  void BlitImageAt(int x, int y, const ImageReference& source);
  // Exchanges rows r and height - 1 - r.
  void FlipImageY();

  static bool IsImageFormat(int format);

 protected:
  int m_Format = 0;
  int m_Width = 0;
  int m_Height = 0;
  int m_RowBytes = 0;
  uint8_t* m_Data = nullptr;
};

// An image that owns its pixels (row pitch = width × bytes per pixel).
class Image : public ImageReference {
 public:
  Image(int width, int height, int format);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
};

// Bytes of one image level of a texture format (block formats by their block sizes and minimum sizes).
int CalculateImageSize(int width, int height, int format);
