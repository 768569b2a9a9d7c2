#pragma once

#include <cstdint>
#include <vector>

// Writes small PNG files for decoder tests through libpng's writer: any colour type and bit depth, with
// optional palette, transparency and gamma chunks. Rows are given top row first, packed as PNG stores them.
struct PNGSpec {
  int width = 1;
  int height = 1;
  int bitDepth = 8;
  int colorType = 2;  // PNG colour types: 0 grey, 2 RGB, 3 palette, 4 grey-alpha, 6 RGBA
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> palette;       // RGB triples
  std::vector<uint8_t> transparency;  // alpha per palette entry
  double gamma = 0;                   // 0: no gamma chunk
  bool interlaced = false;
};

std::vector<uint8_t> BuildPNG(const PNGSpec& spec);
