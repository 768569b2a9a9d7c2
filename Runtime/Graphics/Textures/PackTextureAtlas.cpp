#include "Runtime/Graphics/Textures/PackTextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/TextureAtlasLayout.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace {

constexpr int kBlockSide = 4;

// Blocks of one texture into the atlas, level by level, while the placement stays on block boundaries.
void CopyTextureBlocks(Texture2D& atlas, const Texture2D& texture, const AtlasPlacement& placement) {
  const uint8_t* source = texture.GetRawImageData();
  if (source == nullptr) {
    ErrorString(
        FormatString("Could not read texture data for texture '%s'. Make sure that Read/Write access is "
                     "enabled in the texture importer advanced settings\n",
                     texture.GetName()));
    return;
  }
  const int atlasFormat = atlas.GetTextureFormat();
  const int textureFormat = texture.GetTextureFormat();
  const int blockBytes = GetBlockBytesOfCompressedFormat(atlasFormat);
  uint8_t* level = atlas.GetRawImageData();
  int x = static_cast<int>(placement.nodeX);
  int y = static_cast<int>(placement.nodeY);
  int nodeWidth = static_cast<int>(placement.nodeWidth);
  int nodeHeight = static_cast<int>(placement.nodeHeight);
  int width = texture.GetDataWidth();
  int height = texture.GetDataHeight();
  int atlasWidth = atlas.GetDataWidth();
  int atlasHeight = atlas.GetDataHeight();
  const int levels = std::min(texture.CountMipLevels(), atlas.CountMipLevels());
  for (int mip = 0; mip < levels; ++mip) {
    uint8_t* destination =
        level + static_cast<size_t>((atlasWidth * (y / kBlockSide)) / kBlockSide + x / kBlockSide) *
                    static_cast<size_t>(blockBytes);
    if (textureFormat == atlasFormat)
      CopyCompressedImageBlocks(atlasFormat, source, width, height, destination, atlasWidth, atlasHeight, 0);
    else
      ConvertDXT1BlocksToDXT5(source, width, height, destination, atlasWidth);
    source += CalculateImageSize(width, height, textureFormat);
    level += CalculateImageSize(atlasWidth, atlasHeight, atlasFormat);
    if (nodeWidth < 2 * kBlockSide || nodeHeight < 2 * kBlockSide) break;
    x /= 2;
    y /= 2;
    if (x % kBlockSide != 0 || y % kBlockSide != 0) break;
    nodeWidth /= 2;
    nodeHeight /= 2;
    width = std::max(kBlockSide, width / 2);
    height = std::max(kBlockSide, height / 2);
    atlasWidth = std::max(kBlockSide, atlasWidth / 2);
    atlasHeight = std::max(kBlockSide, atlasHeight / 2);
  }
}

// Pixels of one texture into its place, level by level; levels without a view of their own (compressed)
// are decoded into the scratch image first.
void BlitTexture(Texture2D& atlas, const Texture2D& texture, const AtlasPlacement& placement, int padding,
                 Image& scratch) {
  int x = static_cast<int>(placement.nodeX);
  int y = static_cast<int>(placement.nodeY);
  int width = std::min(std::max(1, static_cast<int>(placement.nodeWidth) - padding), texture.GetDataWidth());
  int height =
      std::min(std::max(1, static_cast<int>(placement.nodeHeight) - padding), texture.GetDataHeight());
  int levelWidth = texture.GetDataWidth();
  int levelHeight = texture.GetDataHeight();
  const int levels = std::min(atlas.CountMipLevels(), texture.CountMipLevels());
  for (int mip = 0; mip < levels; ++mip) {
    ImageReference atlasLevel;
    if (!atlas.GetImageReference(&atlasLevel, 0, mip)) break;
    ImageReference destination = atlasLevel.ClipImage(x, y, width, height);
    ImageReference source;
    if (!texture.GetImageReference(&source, 0, mip)) {
      scratch.SetStorage(levelWidth, levelHeight, kTexFormatRGBA32, false);
      if (texture.ExtractImage(&scratch, 0)) source = scratch;
    }
    const bool sameSize = source.GetWidth() == width && source.GetHeight() == height;
    destination.BlitImage(source, sameSize ? kImageBlitCopy : kImageBlitBilinearScale);
    x /= 2;
    y /= 2;
    width /= 2;
    height /= 2;
    levelWidth = std::max(1, levelWidth / 2);
    levelHeight = std::max(1, levelHeight / 2);
  }
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the settings in their usual order
bool FillAtlas(Texture2D& atlas, int maxSize, const std::vector<Texture2D*>& textures,
               std::vector<AtlasRect>& rects, int padding, int creationFlags) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  std::vector<AtlasTextureInfo> infos;
  infos.reserve(textures.size());
  for (const Texture2D* texture : textures)
    infos.push_back({texture->GetDataWidth(), texture->GetDataHeight(), texture->GetTextureFormat(),
                     texture->HasMipMap()});
  const DeviceCaps& caps = GetDeviceCaps();
  AtlasFormatSupport support;
  support.argb4444 = caps.supportsTextureFormat[kTexFormatARGB4444];
  support.rgba4444 = caps.supportsTextureFormat[kTexFormatRGBA4444];
  AtlasLayout layout;
  if (!LayoutTextureAtlas(infos, maxSize, padding, support, layout)) return false;

  const int flags = (layout.mipMaps ? Texture2D::kMipMapFlag : 0) | creationFlags;
  if (!atlas.InitTexture(layout.width, layout.height, layout.format, flags, 1)) return false;
  std::memset(atlas.GetRawImageData(), 0, static_cast<size_t>(atlas.GetCompleteImageSize()));
  Image scratch;
  for (int index : layout.order) {
    if (layout.copyBlocks)
      CopyTextureBlocks(atlas, *textures[index], layout.placements[index]);
    else
      BlitTexture(atlas, *textures[index], layout.placements[index], padding, scratch);
  }
  for (size_t i = 0; i < textures.size(); ++i)
    rects[i] = layout.placements[i].rect;
  return true;
}

}  // namespace

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the settings in their usual order
bool PackTextureAtlas(Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures,
                      AtlasRect* rects, int padding, bool upload, bool makeNoLongerReadable) {
  // NOLINTEND(bugprone-easily-swappable-parameters)
  const int maxSize = std::min(maxAtlasSize, GetDeviceCaps().maxTextureSize);
  std::vector<Texture2D*> unique;
  std::vector<int> uniqueIndex(static_cast<size_t>(std::max(count, 0)), -1);
  for (int i = 0; i < count; ++i) {
    if (textures[i] == nullptr) {
      rects[i] = AtlasRect();
      continue;
    }
    auto found = std::find(unique.begin(), unique.end(), textures[i]);
    uniqueIndex[i] = static_cast<int>(found - unique.begin());
    if (found == unique.end()) unique.push_back(textures[i]);
  }
  if (!unique.empty()) {
    std::vector<AtlasRect> uniqueRects(unique.size());
    const int creationFlags = upload ? 0 : Texture2D::kKeepBuffersFlag;
    if (!FillAtlas(*atlas, maxSize, unique, uniqueRects, padding, creationFlags)) return false;
    for (int i = 0; i < count; ++i)
      if (uniqueIndex[i] >= 0) rects[i] = uniqueRects[uniqueIndex[i]];
  }
  if (upload) {
    if (!IsCompressedTextureFormat(atlas->GetTextureFormat())) atlas->RebuildMipMap();
    if (makeNoLongerReadable) {
      atlas->SetIsReadable(false);
      atlas->SetIsUnreloadable(false);
    }
    atlas->AwakeFromLoad(kAwakeDefault);
  }
  return true;
}
