#include "Runtime/GfxDevice/OpenGLES2/TextureUploadGLES2.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/AllocationRegistry.h"
#include "Runtime/GfxDevice/GfxAllocationKeys.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/RenderSurfaceGLES2.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/TextureDecompression.h"

namespace {

constexpr int kFormatRGBA32 = 4;

struct FormatRow {
  GLenum linear;
  GLenum srgb;
  GLenum type;
  int fallback;
};

FormatRow RowOf(int format) {
  switch (format) {
    case 1:
      return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 2:
      return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 3:
      return {GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, 0};
    case 4:
      return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0};
    case 5:
      return {0, 0, 0, 4};
    case 6:
      return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_HALF_FLOAT_OES, 4};
    case 7:
      return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case 8:
      return {0, 0, 0, 3};
    case 9:
      return {0, 0, 0, 1};
    case 10:
      return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 0, 0};
    case 11:
      return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0};
    case 12:
      return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0};
    case 13:
      return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 14:
      return {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    case 30:
      return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0};
    case 31:
      return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0};
    case 32:
      return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0};
    case 33:
      return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0};
    case 34:
      return {GL_ETC1_RGB8_OES, 0, 0, 0};
    case 35:
      return {GL_ATC_RGB_AMD, 0, 0, 0};
    case 36:
      return {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, 0};
  }
  return {0, 0, 0, 0};
}

bool IsCompressed(int format) {
  return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

bool IsSRGB(int colorSpace) {
  return colorSpace == 1 || colorSpace == 2;
}

const char* DecompressionWarning(int format) {
  if (format >= 30 && format <= 33)
    return "WARNING: PVRTC texture format is not supported, decompressing texture\n";
  if (format >= 10 && format <= 12)
    return "WARNING: DXT texture format is not supported, decompressing texture\n";
  if (format == 34) return "WARNING: ETC texture format is not supported, decompressing texture\n";
  if (format == 35 || format == 36)
    return "WARNING: ATC texture format is not supported, decompressing texture\n";
  return nullptr;
}

// The level as the upload format holds it: decoded from blocks, converted from another layout, or the
// source itself. Converted pixels live in `buffer`, reused from level to level.
class LevelConverter {
 public:
  LevelConverter(int format, const UploadFormatChoice& choice) : m_Format(format), m_Choice(choice) {}

  // sourceBytes: what the data holds from source on; block decoders may read past a small level's size.
  const uint8_t* Convert(const uint8_t* source, int sourceBytes, int width, int height) {
    if (m_Choice.decompress) return Decompress(source, sourceBytes, width, height);
    if (m_Choice.compressedUpload || m_Choice.uploadFormat == m_Format) return source;
    const int bytes = std::max(1, CalculateImageSize(width, height, m_Choice.uploadFormat));
    m_Buffer.assign(static_cast<size_t>(bytes), 0);
    ImageReference in(width, height, CalculateImageSize(width, 1, m_Format), m_Format,
                      const_cast<uint8_t*>(source));
    ImageReference out(width, height, CalculateImageSize(width, 1, m_Choice.uploadFormat),
                       m_Choice.uploadFormat, m_Buffer.data());
    out.BlitImage(in);
    return m_Buffer.data();
  }

 private:
  const uint8_t* Decompress(const uint8_t* source, int sourceBytes, int width, int height) {
    // Blocks decode into a buffer of whole blocks; the level's own pixels are then packed row to row.
    const int decodedWidth = (std::max(width, 4) + 3) / 4 * 4,
              decodedHeight = (std::max(height, 4) + 3) / 4 * 4;
    m_Decoded.assign(static_cast<size_t>(decodedWidth) * decodedHeight * 4, 0);
    DecompressNativeTextureFormat(m_Format, width, height, source, static_cast<size_t>(sourceBytes),
                                  decodedWidth, decodedHeight, m_Decoded.data());
    m_Buffer.resize(static_cast<size_t>(width) * height * 4);
    for (int row = 0; row < height; ++row)
      std::memcpy(m_Buffer.data() + static_cast<size_t>(row) * width * 4,
                  m_Decoded.data() + static_cast<size_t>(row) * decodedWidth * 4,
                  static_cast<size_t>(width) * 4);
    if (m_Format == 11 || m_Format == 12) {
      PrintfConsole("swapping DXT channels\n");
      for (size_t pixel = 0; pixel < static_cast<size_t>(width) * height; ++pixel)
        std::reverse(m_Buffer.begin() + static_cast<std::ptrdiff_t>(pixel * 4),
                     m_Buffer.begin() + static_cast<std::ptrdiff_t>(pixel * 4 + 4));
    }
    return m_Buffer.data();
  }

  int m_Format;
  UploadFormatChoice m_Choice;
  std::vector<uint8_t> m_Decoded;
  std::vector<uint8_t> m_Buffer;
};

// Uploads one level to a target (2D or a cube face). False when the format has no GL format.
bool UploadLevel(GLenum target, int level, const UploadFormatChoice& choice, int colorSpace,
                 const uint8_t* pixels, int width, int height) {
  if (choice.compressedUpload) {
    const CompressedLevel compressed =
        CompressedLevelSize(choice.uploadFormat, IsSRGB(colorSpace), width, height);
    if (compressed.internalFormat < 1) {
      ErrorString(FormatString("Format not supported: %u!", static_cast<unsigned>(choice.uploadFormat)));
      return false;
    }
    gGL.CompressedTexImage2D(target, level, compressed.internalFormat, width, height, 0, compressed.size,
                             pixels);
    return true;
  }
  const FormatRow row = RowOf(choice.uploadFormat);
  const GLenum glFormat = IsSRGB(colorSpace) ? row.srgb : row.linear;
  if (glFormat < 1) {
    ErrorString(FormatString("Format not supported: %u!", static_cast<unsigned>(choice.uploadFormat)));
    return false;
  }
  const GLenum internalFormat = choice.uploadFormat == 14 ? GL_RGBA : glFormat;
  gGL.TexImage2D(target, level, static_cast<GLint>(internalFormat), width, height, 0, glFormat, row.type,
                 pixels);
  return true;
}

// The source bytes of a level, or null (reported) when the data ends before it.
const uint8_t* TakeLevel(const uint8_t*& cursor, int& bytesLeft, int levelSize) {
  if (levelSize < 0 || levelSize > bytesLeft) {
    ErrorString("Texture data is smaller than its mip levels; upload stopped");
    return nullptr;
  }
  const uint8_t* level = cursor;
  cursor += levelSize;
  bytesLeft -= levelSize;
  return level;
}

}  // namespace

UploadFormatChoice ChooseUploadFormat(int format) {
  const DeviceCaps& caps = GetDeviceCaps();
  const FormatRow row = RowOf(format);
  const bool supported =
      format >= 0 && format < DeviceCaps::kTextureFormatCount && caps.supportsTextureFormat[format];
  if (row.linear != 0 && supported) return {format, IsCompressed(format), false};
  const int fallback = row.fallback != 0 ? row.fallback : kFormatRGBA32;
  if (!IsCompressed(format)) return {fallback, false, false};
  if (const char* warning = DecompressionWarning(format)) PrintfConsole("%s", warning);
  return {fallback, false, true};
}

CompressedLevel CompressedLevelSize(int format, bool srgb, int width, int height) {
  const FormatRow row = RowOf(format);
  const GLenum internalFormat = srgb ? row.srgb : row.linear;
  const int64_t blocks = int64_t{(width + 3) / 4} * ((height + 3) / 4);
  int64_t size = 0;
  if (format == 30 || format == 31) {
    size = (int64_t{std::max(height, 8)} * std::max(width, 16) * 2 + 7) / 8;
  } else if (format == 32 || format == 33) {
    size = (int64_t{std::max(height, 8)} * std::max(width, 8) * 4 + 7) / 8;
  } else if (format == 10 || format == 34 || format == 35) {
    size = blocks * 8;
  } else if (format == 11 || format == 12 || format == 36) {
    size = blocks * 16;
  }
  return {internalFormat, static_cast<int>(std::min<int64_t>(size, INT32_MAX))};
}

void UploadTexture2DLevels(GfxTextureId texture, const uint8_t* data, int dataSize, int width, int height,
                           int format, int mipCount, int skipMipLevels, int colorSpace) {
  const DeviceCaps& caps = GetDeviceCaps();
  gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (caps.hasMipMaxLevel) gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
  const UploadFormatChoice choice = ChooseUploadFormat(format);
  LevelConverter converter(format, choice);
  const int skipped = std::clamp(skipMipLevels, 0, std::max(mipCount - 1, 0));
  const uint8_t* cursor = data;
  int bytesLeft = data != nullptr ? dataSize : 0;
  int totalBytes = 0;
  int tooLarge = 0;
  for (int level = 0; level < mipCount; ++level) {
    const int levelSize = CalculateImageSize(width, height, format);
    const uint8_t* source = TakeLevel(cursor, bytesLeft, levelSize);
    if (source == nullptr) break;
    totalBytes += levelSize;
    const bool fits = width <= caps.maxTextureSize && height <= caps.maxTextureSize;
    if (level < skipped || !fits) {
      tooLarge += level >= skipped ? 1 : 0;
    } else if (!UploadLevel(GL_TEXTURE_2D, level - skipped - tooLarge, choice, colorSpace,
                            converter.Convert(source, levelSize + bytesLeft, width, height), width, height)) {
      break;
    }
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
  }
  RegisterAllocation(GfxAllocationKey(texture), mipCount < 1 ? 0 : totalBytes, nullptr, __FILE__, __LINE__);
}

void UploadTextureSubData2DLevel(const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                 int height, int format, int colorSpace) {
  const UploadFormatChoice choice = ChooseUploadFormat(format);
  if (choice.compressedUpload || choice.decompress) return;
  if (data == nullptr || CalculateImageSize(width, height, format) > dataSize) {
    ErrorString("Texture data is smaller than its mip levels; upload stopped");
    return;
  }
  gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  LevelConverter converter(format, choice);
  const FormatRow row = RowOf(choice.uploadFormat);
  gGL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, IsSRGB(colorSpace) ? row.srgb : row.linear,
                    row.type, converter.Convert(data, dataSize, width, height));
}

void UploadTextureCubeLevels(GfxTextureId texture, const uint8_t* data, int dataSize, int faceDataSize,
                             int size, int format, int mipCount, int colorSpace) {
  gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const UploadFormatChoice choice = ChooseUploadFormat(format);
  LevelConverter converter(format, choice);
  int totalBytes = 0;
  for (int face = 0; face < 6; ++face) {
    const int64_t faceOffset = int64_t{face} * faceDataSize;
    if (data == nullptr || faceDataSize < 0 || faceOffset > dataSize) break;
    const uint8_t* cursor = data + faceOffset;
    int bytesLeft = static_cast<int>(std::min<int64_t>(dataSize - faceOffset, faceDataSize));
    int levelSize = size;
    for (int level = 0; level < mipCount; ++level) {
      const int bytes = CalculateImageSize(levelSize, levelSize, format);
      const uint8_t* source = TakeLevel(cursor, bytesLeft, bytes);
      if (source == nullptr) break;
      totalBytes += bytes;
      if (!UploadLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), level, choice, colorSpace,
                       converter.Convert(source, bytes + bytesLeft, levelSize, levelSize), levelSize,
                       levelSize))
        break;
      levelSize = std::max(levelSize / 2, 1);
    }
  }
  RegisterAllocation(GfxAllocationKey(texture), totalBytes, nullptr, __FILE__, __LINE__);
}

bool ReadbackImageGLES2(ImageReference& image, int left, int bottom, int width, int height, int destX,
                        int destY) {
  struct Readable {
    int format;
    GLenum glFormat;
    GLenum type;
  };
  static constexpr Readable kReadable[] = {{1, GL_ALPHA, GL_UNSIGNED_BYTE},
                                           {3, GL_RGB, GL_UNSIGNED_BYTE},
                                           {4, GL_RGBA, GL_UNSIGNED_BYTE},
                                           {5, 0, 0},
                                           {7, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}};
  const Readable* readable = nullptr;
  for (const Readable& entry : kReadable)
    if (entry.format == image.GetFormat()) readable = &entry;
  if (readable == nullptr || image.GetImageData() == nullptr) return false;
  if (destX < 0 || destY < 0 || destX >= image.GetWidth() || destY >= image.GetHeight() || width <= 0 ||
      height <= 0)
    return false;
  width = std::min(width, image.GetWidth() - destX);
  height = std::min(height, image.GetHeight() - destY);

  GLES2RenderTargets& targets = GLES2RenderTargets::Get();
  targets.ApplyRenderTargets();
  GLint previous = 0;
  gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  RenderSurfaceGLES2* resolved = targets.ResolveForReading();
  gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  GLint readFormat = 0, readType = 0;
  gGL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
  gGL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
  const bool direct = readable->glFormat != 0 && static_cast<GLenum>(readFormat) == readable->glFormat &&
                      static_cast<GLenum>(readType) == readable->type && width == image.GetWidth();
  if (direct) {
    gGL.ReadPixels(
        left, bottom, width, height, readable->glFormat, readable->type,
        image.GetRowPtr(destY) + static_cast<size_t>(destX) * CalculateImageSize(1, 1, image.GetFormat()));
  } else {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    gGL.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ImageReference region(width, height, width * 4, kFormatRGBA32, pixels.data());
    image.BlitImageAt(destX, destY, region);
  }
  gGL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  targets.DestroySurface(resolved);
  return true;
}
