#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector2.h"

struct ColorRGBA32;

// Outline tracing of a sprite's opaque pixels: the alpha mask is grown by the extrusion, every outer
// boundary and hole is traced on the grid of pixel corners, reduced to its corner points and simplified
// down to a vertex budget without ever removing opaque coverage. Outer paths run counter-clockwise, holes
// clockwise.
struct SpriteOutlineSettings {
  float detail = 0.25f;        // fraction of points to keep (0..1); negative: chosen from the area
  uint8_t alphaTolerance = 0;  // a pixel is opaque when its alpha is above this
  bool holeDetection = true;
  unsigned extrude = 0;  // growth of the mask in pixels; 0 acts as 1, at most 32
};

// Traces the pixel block (width × height RGBA32 pixels, rows from the bottom) into closed paths of whole
// corner positions, (0, 0) being the block's bottom-left corner. An empty block gives no paths.
std::vector<std::vector<Vector2f>> TraceSpriteOutline(const ColorRGBA32* pixels, int width, int height,
                                                      const SpriteOutlineSettings& settings);
