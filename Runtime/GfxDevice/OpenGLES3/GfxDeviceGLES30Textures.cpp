// The OpenGL ES 3 device: texture binding and sampling, and uploads with sized formats, CPU conversion of
// the two layouts OpenGL ES 3 lacks and CPU decompression of compressed formats the driver cannot take.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/AllocationRegistry.h"
#include "Runtime/GfxDevice/GfxAllocationKeys.h"
#include "Runtime/GfxDevice/GfxTextureIdMap.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/RenderSurfaceGLES2.h"
#include "Runtime/GfxDevice/OpenGLES3/Internal/GLES3Helpers.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/TextureDecompression.h"

namespace {

enum FormatKind { kNoFormat = 0, kUncompressed = 1, kConverted = 2, kCompressed = 3 };

struct FormatRow {
  FormatKind kind;
  GLenum linear;
  GLenum srgb;
  GLenum format;
  GLenum type;
  int convertTo;
};

FormatRow RowOf(int format) {
  switch (format) {
    case 1:
      return {kUncompressed, GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 2:
    case 13:
      return {kUncompressed, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 3:
      return {kUncompressed, GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 0};
    case 4:
      return {kUncompressed, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    case 5:
      return {kConverted, 0, 0, 0, 0, 4};
    case 6:
      return {kUncompressed, GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT, 0};
    case 7:
      return {kUncompressed, GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case 8:
      return {kConverted, 0, 0, 0, 0, 3};
    case 9:
      return {kUncompressed, GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 10:
      return {kCompressed, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 0, 0, 0};
    case 11:
      return {kCompressed, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, 0};
    case 12:
      return {kCompressed, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, 0};
    case 30:
      return {kCompressed, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0, 0};
    case 31:
      return {kCompressed, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0, 0};
    case 32:
      return {kCompressed, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0, 0};
    case 33:
      return {kCompressed, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0, 0};
    case 34:  // ETC1 data decodes as ETC2 RGB
    case 45:
      return {kCompressed, GL_COMPRESSED_RGB8_ETC2, 0, 0, 0, 0};
    case 35:
      return {kCompressed, GL_ATC_RGB_AMD, 0, 0, 0, 0};
    case 36:
      return {kCompressed, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, 0, 0};
    case 37:
      return {kUncompressed, GL_BGRA_EXT, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    case 41:
      return {kCompressed, GL_COMPRESSED_R11_EAC, 0, 0, 0, 0};
    case 42:
      return {kCompressed, GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, 0, 0};
    case 43:
      return {kCompressed, GL_COMPRESSED_RG11_EAC, 0, 0, 0, 0};
    case 44:
      return {kCompressed, GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, 0, 0};
    case 46:
      return {kCompressed, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 0, 0};
    case 47:
      return {kCompressed, GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, 0, 0};
  }
  if (format >= 48 && format <= 59) {
    static constexpr GLenum kASTC[] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR,   GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                       GL_COMPRESSED_RGBA_ASTC_6x6_KHR,   GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                       GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
    return {kCompressed, kASTC[(format - 48) % 6], 0, 0, 0, 0};
  }
  return {kNoFormat, 0, 0, 0, 0, 0};
}

const char* FamilyName(int format) {
  if (format >= 30 && format <= 33) return "PVRTC";
  if (format >= 10 && format <= 12) return "DXT";
  if (format == 34) return "ETC1";
  if (format == 35 || format == 36) return "ATC";
  if (format >= 41 && format <= 44) return "EAC";
  if (format >= 45 && format <= 47) return "ETC2";
  return "UNKNOWN";
}

bool IsSRGB(int colorSpace) {
  return colorSpace == 1 || colorSpace == 2;
}

GLenum InternalFormatOf(const FormatRow& row, int colorSpace) {
  return IsSRGB(colorSpace) && row.srgb != 0 ? row.srgb : row.linear;
}

bool IsNative(int format) {
  return format >= 0 && format < DeviceCaps::kTextureFormatCount &&
         GetDeviceCaps().supportsTextureFormat[format];
}

int PadTo4(int value) {
  return (value + 3) / 4 * 4;
}

enum class UploadPath { kPlain, kNative, kConverted, kDecompressed };

// The path an upload of the format takes, with its console warning.
UploadPath ChoosePath(int format) {
  const FormatRow row = RowOf(format);
  if (row.kind == kCompressed && !IsNative(format)) {
    PrintfConsole("WARNING: %s compressed texture format not supported, decompressing!\n",
                  FamilyName(format));
    return UploadPath::kDecompressed;
  }
  if (row.kind == kConverted) {
    PrintfConsole("WARNING: no native support for texture format %d, converting to %d!\n", format,
                  row.convertTo);
    return UploadPath::kConverted;
  }
  return row.kind == kCompressed ? UploadPath::kNative : UploadPath::kPlain;
}

// Walks the levels of one image (a 2D texture or a cube face) and uploads each through its path. Every
// level is checked against the bytes the caller handed over; the walk stops at the first that is missing.
class LevelUploader {
 public:
  LevelUploader(int format, UploadPath path, int colorSpace)
      : m_Format(format), m_Row(RowOf(format)), m_Path(path), m_ColorSpace(colorSpace) {}

  // Uploads `levels` levels of the base size to the target; returns the bytes the GPU holds for them.
  int UploadLevels(GLenum target, const uint8_t* data, int64_t bytesLeft, int width, int height, int levels) {
    int total = 0;
    for (int level = 0; level < levels; ++level) {
      const int w = std::max(1, width >> std::min(level, 31));
      const int h = std::max(1, height >> std::min(level, 31));
      const int size = CalculateImageSize(w, h, m_Format);
      if (data == nullptr || size > bytesLeft) {
        if (data != nullptr) ErrorString("Texture data is smaller than its mip levels; upload stopped");
        break;
      }
      total += UploadLevel(target, level, data, size, w, h);
      data += size;
      bytesLeft -= size;
    }
    return total;
  }

 private:
  int UploadLevel(GLenum target, int level, const uint8_t* data, int size, int w, int h) {
    switch (m_Path) {
      case UploadPath::kPlain:
        gGL.TexImage2D(target, level, static_cast<GLint>(InternalFormatOf(m_Row, m_ColorSpace)), w, h, 0,
                       m_Row.format, m_Row.type, data);
        return size;
      case UploadPath::kNative:
        gGL.CompressedTexImage2D(target, level, InternalFormatOf(m_Row, m_ColorSpace), w, h, 0, size, data);
        return size;
      case UploadPath::kConverted: {
        const FormatRow to = RowOf(m_Row.convertTo);
        const int bytes = ConvertLevel(data, w, h, m_Row.convertTo, m_Buffer);
        gGL.TexImage2D(target, level, static_cast<GLint>(InternalFormatOf(to, m_ColorSpace)), w, h, 0,
                       to.format, to.type, m_Buffer.data());
        return bytes;
      }
      case UploadPath::kDecompressed: {
        const int paddedWidth = PadTo4(w), paddedHeight = PadTo4(h);
        m_Buffer.assign(static_cast<size_t>(paddedWidth) * paddedHeight * 4, 0);
        if (!DecompressNativeTextureFormat(m_Format, w, h, data, static_cast<size_t>(size), paddedWidth, paddedHeight, m_Buffer.data()))
          ErrorString(FormatString("Decompressing level %d failed!", level));
        // The decoded rows are paddedWidth pixels long; GL reads them at that length.
        gGL.PixelStorei(GL_UNPACK_ROW_LENGTH, paddedWidth);
        gGL.TexImage2D(target, level, IsSRGB(m_ColorSpace) ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, m_Buffer.data());
        gGL.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return paddedWidth * paddedHeight * 4;
      }
    }
    return 0;
  }

 public:
  // Converts one level pixel by pixel into the target format; returns its size in the target format.
  int ConvertLevel(const uint8_t* source, int w, int h, int targetFormat,
                   std::vector<uint8_t>& buffer) const {
    const int bytes = CalculateImageSize(w, h, targetFormat);
    buffer.assign(static_cast<size_t>(std::max(bytes, 1)), 0);
    ImageReference in(w, h, CalculateImageSize(w, 1, m_Format), m_Format, const_cast<uint8_t*>(source));
    ImageReference out(w, h, CalculateImageSize(w, 1, targetFormat), targetFormat, buffer.data());
    out.BlitImage(in);
    return bytes;
  }

 private:
  int m_Format;
  FormatRow m_Row;
  UploadPath m_Path;
  int m_ColorSpace;
  std::vector<uint8_t> m_Buffer;
};

void RecordTextureMemory(GfxTextureId texture, int bytes) {
  UnregisterAllocation(GfxAllocationKey(texture));
  RegisterAllocation(GfxAllocationKey(texture), bytes, nullptr, __FILE__, __LINE__);
}

GLenum TargetOf(TextureDimension dimension) {
  switch (dimension) {
    case TextureDimension::Dim2D:
      return GL_TEXTURE_2D;
    case TextureDimension::Dim3D:
      return GL_TEXTURE_3D;
    case TextureDimension::DimCube:
      return GL_TEXTURE_CUBE_MAP;
    default:
      return 0;
  }
}

}  // namespace

void GfxDeviceGLES30::SetTexture(int, int unit, int, GfxTextureId texture, TextureDimension dimension,
                                 float mipBias) {
  const auto name = FindGLTexture(texture);
  // Dimensions without a GL target (none, 1D, any) bind nothing.
  if (name == 0 || TargetOf(dimension) == 0 || unit < 0 || unit >= kTextureUnitCount) return;
  FFTextureUnit& record = m_Units[unit];
  if (unit < m_FF.textureUnitCount && record.textureName == static_cast<int>(name)) return;
  if (unit != m_ActiveTextureUnit) {
    gGL.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    m_ActiveTextureUnit = unit;
  }
  gGL.BindTexture(TargetOf(dimension), name);
  m_FF.textureUnitCount = std::max(m_FF.textureUnitCount, unit + 1);
  record.textureName = static_cast<int>(name);
  record.dimension = static_cast<int>(dimension);
  if (record.texGen == -1) record.SetTexGen(0);
  UpdateTexGenMasks(unit);
  if (mipBias != kNoMipBiasGLES3) record.bias = mipBias;
}

void GfxDeviceGLES30::SetTextureParams(GfxTextureId texture, TextureDimension dimension,
                                       FilterModeKind filter, int wrapMode, int anisoLevel, bool hasMipMap,
                                       int) {
  const DeviceCaps& caps = GetDeviceCaps();
  EnsureGLTexture(texture);
  SetTexture(2, 0, 0, texture, dimension, kNoMipBiasGLES3);
  const GLenum target = TargetOf(dimension);
  if (caps.hasAnisoFilter)
    gGL.TexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(caps.maxAnisoLevel, anisoLevel));
  const GLint wrap = wrapMode == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  gGL.TexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
  gGL.TexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  if (filter == FilterModeKind::Trilinear && !hasMipMap) filter = FilterModeKind::Bilinear;
  const GLint magnification = filter == FilterModeKind::Point ? GL_NEAREST : GL_LINEAR;
  static constexpr GLint kMipmapped[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                         GL_LINEAR_MIPMAP_LINEAR};
  gGL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, magnification);
  gGL.TexParameteri(target, GL_TEXTURE_MIN_FILTER,
                    hasMipMap ? kMipmapped[std::clamp(static_cast<int>(filter), 0, 2)] : magnification);
}

void GfxDeviceGLES30::DeleteTexture(GfxTextureId texture) {
  auto name = FindGLTexture(texture);
  if (name == 0) return;
  UnregisterAllocation(GfxAllocationKey(texture));
  gGL.DeleteTextures(1, &name);
  if (GetDeviceCaps().isMaliEmulator) {
    // The emulator reuses a deleted name at once for stale bindings; cycling one name avoids that.
    GLuint spare = 0;
    gGL.GenTextures(1, &spare);
    gGL.DeleteTextures(1, &spare);
  }
  const int units = std::min(GetDeviceCaps().maxTexCoords, static_cast<int>(kTextureUnitCount));
  for (int unit = 0; unit < units; ++unit)
    if (m_Units[unit].textureName == static_cast<int>(name)) m_Units[unit].Init();
  GetGfxTextureIdMap().Erase(texture);
}

void GfxDeviceGLES30::UploadTexture2D(GfxTextureId texture, TextureDimension, const uint8_t* data,
                                      int dataSize, int width, int height, int format, int mipCount, uint32_t,
                                      int skipMipLevels, int, int colorSpace) {
  EnsureGLTexture(texture);
  SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, kNoMipBiasGLES3);
  gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int skip = std::clamp(skipMipLevels, 0, std::max(mipCount - 1, 0));
  int64_t bytesLeft = data != nullptr ? std::max(dataSize, 0) : 0;
  for (int level = 0; level < skip; ++level) {
    const int size = CalculateImageSize(std::max(1, width >> level), std::max(1, height >> level), format);
    if (data == nullptr || size > bytesLeft) {
      data = nullptr;
      break;
    }
    data += size;
    bytesLeft -= size;
  }
  const int baseWidth = std::max(1, width >> std::min(skip, 31));
  const int baseHeight = std::max(1, height >> std::min(skip, 31));
  const int levels = mipCount - skip;
  LevelUploader uploader(format, ChoosePath(format), colorSpace);
  const int total = uploader.UploadLevels(GL_TEXTURE_2D, data, bytesLeft, baseWidth, baseHeight, levels);
  gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  RecordTextureMemory(texture, total);
}

void GfxDeviceGLES30::UploadTextureCube(GfxTextureId texture, const uint8_t* data, int dataSize,
                                        int faceDataSize, int size, int format, int mipCount, uint32_t,
                                        int colorSpace) {
  EnsureGLTexture(texture);
  SetTexture(2, 0, 0, texture, TextureDimension::DimCube, kNoMipBiasGLES3);
  gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  LevelUploader uploader(format, ChoosePath(format), colorSpace);
  int faceTotal = 0;
  for (int face = 0; face < 6; ++face) {
    const int64_t offset = int64_t{face} * std::max(faceDataSize, 0);
    const bool present = data != nullptr && offset <= dataSize;
    const int64_t bytesLeft = present ? std::min<int64_t>(dataSize - offset, faceDataSize) : 0;
    faceTotal = uploader.UploadLevels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face),
                                      present ? data + offset : nullptr, bytesLeft, size, size, mipCount);
  }
  gGL.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
  RecordTextureMemory(texture, faceTotal);
}

void GfxDeviceGLES30::UploadTextureSubData2D(GfxTextureId texture, const uint8_t* data, int dataSize,
                                             int mipLevel, int x, int y, int width, int height, int format,
                                             int) {
  EnsureGLTexture(texture);
  SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, kNoMipBiasGLES3);
  gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int size = CalculateImageSize(width, height, format);
  if (data == nullptr || size > dataSize) {
    ErrorString("Texture data is smaller than its mip levels; upload stopped");
    return;
  }
  FormatRow row = RowOf(format);
  const UploadPath path = ChoosePath(format);
  switch (path) {
    case UploadPath::kNative:
      gGL.CompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.linear, size, data);
      return;
    case UploadPath::kDecompressed: {
      const int paddedWidth = PadTo4(width), paddedHeight = PadTo4(height);
      std::vector<uint8_t> buffer(static_cast<size_t>(paddedWidth) * paddedHeight * 4, 0);
      if (!DecompressNativeTextureFormat(format, width, height, data, static_cast<size_t>(size), paddedWidth, paddedHeight,
                                         buffer.data()))
        ErrorString("Decompressing texture data failed!");
      gGL.PixelStorei(GL_UNPACK_ROW_LENGTH, paddedWidth);
      gGL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                        buffer.data());
      gGL.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      return;
    }
    case UploadPath::kConverted: {
      std::vector<uint8_t> buffer;
      LevelUploader(format, path, 0).ConvertLevel(data, width, height, row.convertTo, buffer);
      row = RowOf(row.convertTo);
      gGL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.format, row.type, buffer.data());
      return;
    }
    case UploadPath::kPlain:
      gGL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.format, row.type, data);
      return;
  }
}

void GfxDeviceGLES30::UploadTexture3D(GfxTextureId texture, const uint8_t* data, int dataSize, int width,
                                      int height, int depth, int format, int mipCount, uint32_t) {
  EnsureGLTexture(texture);
  SetTexture(2, 0, 0, texture, TextureDimension::Dim3D, kNoMipBiasGLES3);
  gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  FormatRow row = RowOf(format);
  int total = 0;
  if (row.kind == kConverted)
    PrintfConsole("WARNING: no native support for texture format %d, converting to %d!\n", format,
                  row.convertTo);
  if (row.kind == kCompressed) {
    ErrorString("Compressed 3D textures are not supported!");
  } else {
    const bool convert = row.kind == kConverted;
    const int uploadFormat = convert ? row.convertTo : format;
    const FormatRow upload = RowOf(uploadFormat);
    LevelUploader converter(format, UploadPath::kConverted, 0);
    std::vector<uint8_t> slice, volume;
    int64_t bytesLeft = data != nullptr ? std::max(dataSize, 0) : 0;
    for (int level = 0; level < mipCount && data != nullptr; ++level) {
      const int shift = std::min(level, 31);
      const int w = std::max(1, width >> shift), h = std::max(1, height >> shift),
                d = std::max(1, depth >> shift);
      const int64_t sliceBytes = CalculateImageSize(w, h, format);
      const int64_t levelBytes = sliceBytes * d;
      if (levelBytes > bytesLeft) {
        ErrorString("Texture data is smaller than its mip levels; upload stopped");
        break;
      }
      const uint8_t* pixels = data;
      int64_t uploaded = levelBytes;
      if (convert) {
        volume.clear();
        for (int z = 0; z < d; ++z) {
          converter.ConvertLevel(data + z * sliceBytes, w, h, uploadFormat, slice);
          volume.insert(volume.end(), slice.begin(), slice.end());
        }
        pixels = volume.data();
        uploaded = static_cast<int64_t>(volume.size());
      }
      gGL.TexImage3D(GL_TEXTURE_3D, level, static_cast<GLint>(upload.linear), w, h, d, 0, upload.format,
                     upload.type, pixels);
      total += static_cast<int>(uploaded);
      data += levelBytes;
      bytesLeft -= levelBytes;
    }
  }
  gGL.TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
  RecordTextureMemory(texture, total);
}
