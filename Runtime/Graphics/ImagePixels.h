#pragma once

#include <cstdint>

class ImageReference;
struct ColorRGBA32;
struct ColorRGBAf;

// Script access to single pixels and rectangles of one stored image, straight on its format. Rows are
// width × bytes per pixel apart, row 0 first; DXT images are rows of 4 × 4 blocks. Coordinates outside the
// image are clamped to the edge (clamp set) or repeat the image. Refusals log an error: reads then answer
// white (or false, leaving the output untouched) and writes change nothing.

// Alpha8, ARGB4444, RGB24, RGBA32, ARGB32, RGB565, RGBA4444, BGRA32 and DXT.
ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y);
// Bilinear sample at normalised (u, v), without a half-pixel offset: u = 0 is column 0 exactly.
// Alpha8, RGB24, RGBA32, ARGB32, BGRA32 and DXT.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u,
                                 float v);
// blockWidth × blockHeight colours, row by row from (x, y). Alpha8, RGB24, RGBA32, ARGB32, RGB565, BGRA32,
// DXT.
bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* colors);
// Alpha8, RGB24, RGBA32, ARGB32 and RGB565.
void SetImagePixel(const ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& color);
// colors holds colorCount colours used row by row. Alpha8, RGB24, RGBA32, ARGB32 and RGB565.
bool SetImagePixelBlock(uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors);
