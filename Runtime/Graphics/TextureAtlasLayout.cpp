#include "Runtime/Graphics/TextureAtlasLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Graphics/TextureFormats.h"

namespace {

constexpr int kMaxShrinkRounds = 100;

// The next power of two from value (value itself when it is one), but no more than limit.
int PowerOfTwoAtMost(int64_t value, int limit) {
  int result = 1;
  while (result < value && result < limit)
    result <<= 1;
  return std::min(result, limit);
}

int64_t Area(const AtlasPlacement& placement) {
  return static_cast<int64_t>(placement.width) * placement.height;
}

int RoundUpToBlock(int value) {
  return (value + 3) & ~3;
}

// Halves a side that exceeds the atlas until it fits; a side of 9 or less is halved once at most.
int ReduceToFit(int side, int maxSize) {
  while (side > maxSize && side > 4) {
    int before = side;
    side /= 2;
    if (before <= 9) break;
  }
  return side;
}

struct Traits {
  bool copyBlocks = true;
  bool anyDXT5 = false;
  bool sixteenBit = true;
  bool anyMipMaps = false;
  bool allMipMaps = true;
};

Traits ReadTraits(const std::vector<AtlasTextureInfo>& textures) {
  Traits traits;
  for (const AtlasTextureInfo& texture : textures) {
    traits.copyBlocks &= texture.format == kTexFormatDXT1 || texture.format == kTexFormatDXT5;
    traits.anyDXT5 |= texture.format == kTexFormatDXT5;
    traits.sixteenBit &= texture.format == kTexFormatARGB4444 || texture.format == kTexFormatRGBA4444;
    traits.anyMipMaps |= texture.hasMipMaps;
    traits.allMipMaps &= texture.hasMipMaps;
  }
  if (traits.anyMipMaps && !traits.allMipMaps) traits.copyBlocks = false;
  return traits;
}

// Doubles the side that has room: width once the height is full, else the smaller one (height on a tie).
void GrowAtlas(int& width, int& height, int maxSize) {
  const bool growWidth = width != maxSize && (height == maxSize || width < height);
  int& side = growWidth ? width : height;
  side = std::min(side * 2, maxSize);
}

int ChooseAtlasFormat(const Traits& traits, AtlasFormatSupport support) {
  if (traits.copyBlocks) return traits.anyDXT5 ? kTexFormatDXT5 : kTexFormatDXT1;
  if (traits.sixteenBit && support.argb4444) return kTexFormatARGB4444;
  if (traits.sixteenBit && support.rgba4444) return kTexFormatRGBA4444;
  return kTexFormatARGB32;
}

AtlasRect NormalisedRect(const AtlasNode& node, const AtlasPlacement& placement, const AtlasLayout& layout) {
  const float atlasWidth = static_cast<float>(layout.width);
  const float atlasHeight = static_cast<float>(layout.height);
  const float right = node.x + static_cast<float>(placement.width);
  const float top = node.y + static_cast<float>(placement.height);
  return {node.x / atlasWidth, node.y / atlasHeight, right / atlasWidth - node.x / atlasWidth,
          top / atlasHeight - node.y / atlasHeight};
}

// Places every texture in order into a fresh tree; false at the first that does not fit.
bool PlaceAll(AtlasLayout& layout, int padding, bool blockAligned) {
  AtlasNode root(0, 0, static_cast<float>(layout.width), static_cast<float>(layout.height));
  for (int index : layout.order) {
    AtlasPlacement& placement = layout.placements[index];
    AtlasNode* node = root.Insert(static_cast<float>(placement.width), static_cast<float>(placement.height),
                                  static_cast<float>(padding), blockAligned);
    if (node == nullptr) return false;
    placement.nodeX = node->x;
    placement.nodeY = node->y;
    placement.nodeWidth = node->width;
    placement.nodeHeight = node->height;
    placement.rect = NormalisedRect(*node, placement, layout);
  }
  return true;
}

}  // namespace

AtlasNode* AtlasNode::Insert(float w, float h, float padding, bool blockAligned) {
  if (m_Children[0] != nullptr) {
    if (AtlasNode* node = m_Children[0]->Insert(w, h, padding, blockAligned)) return node;
    return m_Children[1]->Insert(w, h, padding, blockAligned);
  }
  if (m_Used || w > width - padding + 0.5f || h > height - padding + 0.5f) return nullptr;
  float spareWidth = width - w;
  float spareHeight = height - h;
  bool fitsPadded = spareWidth <= 2 * padding && spareHeight <= 2 * padding;
  bool fitsBlock = blockAligned && spareWidth < 4 && spareHeight < 4;
  if (fitsPadded || fitsBlock) {
    m_Used = true;
    return this;
  }
  return Split(w, h, padding, blockAligned);
}

AtlasNode* AtlasNode::Split(float w, float h, float padding, bool blockAligned) {
  const bool sideBySide = width - w > height - h;
  int offset = static_cast<int>((sideBySide ? w : h) + padding);
  if (blockAligned) offset = RoundUpToBlock(offset);
  const float split = static_cast<float>(offset);
  if (sideBySide) {
    m_Children[0] = std::make_unique<AtlasNode>(x, y, w + padding, height);
    m_Children[1] = std::make_unique<AtlasNode>(x + split, y, width - split, height);
  } else {
    m_Children[0] = std::make_unique<AtlasNode>(x, y, width, h + padding);
    m_Children[1] = std::make_unique<AtlasNode>(x, y + split, width, height - split);
  }
  return m_Children[0]->Insert(w, h, padding, blockAligned);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the packer's own argument order
bool LayoutTextureAtlas(const std::vector<AtlasTextureInfo>& textures, int maxSize, int padding,
                        AtlasFormatSupport support, AtlasLayout& layout) {
  maxSize = std::max(maxSize, 8);
  Traits traits = ReadTraits(textures);
  layout.placements.assign(textures.size(), AtlasPlacement());
  layout.order.clear();
  int64_t totalArea = 0;
  for (size_t i = 0; i < textures.size(); ++i) {
    AtlasPlacement& placement = layout.placements[i];
    placement.width = ReduceToFit(textures[i].width, maxSize);
    placement.height = ReduceToFit(textures[i].height, maxSize);
    if (placement.width != textures[i].width || placement.height != textures[i].height)
      traits.copyBlocks = false;
    if (placement.width > 0 && placement.height > 0) {
      layout.order.push_back(static_cast<int>(i));
      totalArea += Area(placement);
    }
  }
  if (totalArea == 0) return false;
  std::stable_sort(layout.order.begin(), layout.order.end(), [&layout](int a, int b) {
    return Area(layout.placements[a]) > Area(layout.placements[b]);
  });

  layout.width = PowerOfTwoAtMost(static_cast<int64_t>(std::sqrt(static_cast<double>(totalArea))), maxSize);
  layout.height = PowerOfTwoAtMost(totalArea / layout.width, maxSize);
  int shrinkRounds = 0;
  while (!PlaceAll(layout, padding, traits.copyBlocks)) {
    if (layout.width != maxSize || layout.height != maxSize) {
      GrowAtlas(layout.width, layout.height, maxSize);
      continue;
    }
    if (++shrinkRounds > kMaxShrinkRounds) return false;
    traits.copyBlocks = false;
    for (AtlasPlacement& placement : layout.placements) {
      if (placement.width > 4 && placement.height > 4) {
        placement.width = placement.width * 3 / 4;
        placement.height = placement.height * 3 / 4;
      }
    }
  }
  layout.copyBlocks = traits.copyBlocks;
  layout.mipMaps = traits.anyMipMaps;
  layout.format = ChooseAtlasFormat(traits, support);
  return true;
}
