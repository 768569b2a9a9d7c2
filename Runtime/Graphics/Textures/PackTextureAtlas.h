#pragma once

struct AtlasRect;
class Texture2D;

// Packs 2D textures into the atlas texture and gives each input the rectangle it occupies, normalised to
// the atlas size. The same texture given twice is stored once and both get its rectangle; a null input
// gets an empty rectangle. The atlas is at most min(maxAtlasSize, the device's texture limit) on a side;
// the textures shrink when they do not fit. DXT textures of one mip layout are copied block by block,
// everything else blitted level by level. With upload, the atlas's mips are rebuilt (uncompressed) and it
// goes to the device, dropping its memory copy for good when makeNoLongerReadable. False, the atlas and
// the rectangles untouched, when no arrangement fits.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the caller's order
bool PackTextureAtlas(Texture2D* atlas, int maxAtlasSize, int count, Texture2D* const* textures,
                      AtlasRect* rects, int padding, bool upload, bool makeNoLongerReadable);
