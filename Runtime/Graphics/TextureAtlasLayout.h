#pragma once

#include <memory>
#include <vector>

// Where the textures of an atlas go: sizes, placement in a two-way partition tree and the atlas format.
// The atlas texture itself is filled from this layout by whoever owns the textures.

// One node of the partition tree, in atlas pixels. A leaf is free or used; an inner node has two children.
class AtlasNode {
 public:
  AtlasNode(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}

  // The free leaf now holding a w × h texture with padding to its right and top, or null when it fits
  // nowhere. Block-aligned splits start the second child on a multiple of 4 pixels.
  AtlasNode* Insert(float w, float h, float padding, bool blockAligned);

  float x, y, width, height;

 private:
  AtlasNode* Split(float w, float h, float padding, bool blockAligned);

  std::unique_ptr<AtlasNode> m_Children[2];
  bool m_Used = false;
};

struct AtlasTextureInfo {
  int width = 0;
  int height = 0;
  int format = 0;
  bool hasMipMaps = false;
};

struct AtlasRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct AtlasPlacement {
  int width = 0;  // the texture's size in the atlas (it may have been reduced to fit)
  int height = 0;
  float nodeX = 0, nodeY = 0, nodeWidth = 0, nodeHeight = 0;  // the leaf it occupies, padding included
  AtlasRect rect;                                             // normalised to the atlas size
};

struct AtlasFormatSupport {
  bool argb4444 = false;
  bool rgba4444 = false;
};

struct AtlasLayout {
  int width = 0;
  int height = 0;
  int format = 0;
  bool mipMaps = false;
  // Blocks of DXT textures are copied as they are (format 10 or 12) instead of blitting pixels.
  bool copyBlocks = false;
  std::vector<int> order;  // texture indices, largest area first: the order they were placed and are copied
  std::vector<AtlasPlacement> placements;  // one per texture, in input order
};

// Lays out distinct textures into an atlas of at most maxSize (at least 8) on a side: starting from the
// total area, growing by powers of two, and shrinking the textures to three quarters for at most 100 rounds
// once the largest atlas is full. A texture without area takes no place (its rectangle stays empty). False
// when they still do not fit, or when no texture has an area.
bool LayoutTextureAtlas(const std::vector<AtlasTextureInfo>& textures, int maxSize, int padding,
                        AtlasFormatSupport support, AtlasLayout& layout);
