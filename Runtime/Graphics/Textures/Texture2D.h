#pragma once

#include <cstdint>

#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/AssetReferences.h"

struct ColorRGBA32;
struct ColorRGBAf;

// The two-dimensional texture asset: pixel data in one texture format, optionally with mip chains, holding
// one or more equal-sized images (cube maps keep six), kept in memory while readable and uploaded to the
// device. A size the device cannot sample is uploaded twice: scaled to the device size for sampling, and
// unscaled in the corner of a padded texture for pixel-exact drawing.
class Texture2D : public Texture {
  ORVEX_CLASS(Texture2D, Texture)
  ORVEX_DECLARE_TRANSFER

 public:
  // Bits of InitTexture's flags.
  enum InitFlags { kMipMapFlag = 1, kKeepBuffersFlag = 4, kDeviceUploadFlag2 = 8 };
  // The usage value of textures that are padded, never scaled.
  static constexpr int kPaddedUsage = 6;
  // A pending batch at most this large uploads without holding back loading threads.
  static constexpr int64_t kPendingBatchBytesWithoutLock = 524288;

  Texture2D(MemLabel label, ObjectCreationMode mode);
  ~Texture2D() override;

  bool MainThreadCleanup() override;
  void Reset() override;
  void AwakeFromLoad(int awakeMode) override;
  void AwakeFromLoadThreaded() override;

  TextureDimension GetDimension() const override { return static_cast<TextureDimension>(m_TextureDimension); }
  bool ExtractImage(ImageReference* image, int imageIndex) const override;
  GfxTextureId GetTextureID() const override { return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID; }
  int GetDataWidth() const override { return m_Width; }
  int GetDataHeight() const override { return m_Height; }
  bool IsNPOTUsable() const override;
  int GetGLWidth() const override { return m_GLWidth; }
  int GetGLHeight() const override { return m_GLHeight; }
  bool HasMipMap() const override { return m_MipMap; }
  int CountMipMaps() const override;
  void ApplySettings() override;
  void UnloadFromGfxDevice(bool forceUnloadAll) override;
  void UploadToGfxDevice() override;

  virtual void UploadTexture(bool force);
  // (Re)creates the data buffer, every byte 0xCD. False, with an error, for sizes above 10000, negative
  // sizes, invalid formats and sizes whose bytes do not fit 32 bits.
  virtual bool InitTexture(int width, int height, int format, int flags, int imageCount);
  virtual void UpdateImageData();
  virtual void UpdateImageDataDontTouchMipmap();
  // Regenerates levels 1.. of every image from level 0 (uncompressed formats only).
  virtual void RebuildMipMap();

  // Uploads, first regenerating mips when asked (uncompressed formats); makeNoLongerReadable drops the
  // memory copy at the upload and for good.
  void Apply(bool updateMipMaps, bool makeNoLongerReadable);
  // New storage of the size and format (not uploaded); refused for compressed targets and unreadable
  // textures.
  bool Resize(int width, int height, int format, bool mipMap);
  // A view of one level of one image; false without data or for compressed formats.
  bool GetImageReference(ImageReference* image, int imageIndex, int mipLevel) const;
  int CountMipLevels() const;
  // The level's 32-bit colours, decoded when compressed; out holds exactly the level's pixels. False when
  // there is no data or the format cannot be decoded (out is then untouched).
  bool GetPixels32(int mipLevel, ColorRGBA32* out) const;
  // Script pixel access to one image, coordinates outside it following the wrap mode. Without data or for
  // an undefined image an error is logged, reads answer white (or false) and writes change nothing.
  void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
  ColorRGBAf GetPixel(int imageIndex, int x, int y) const;
  ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
  // A rectangle of one level; an empty rectangle does nothing (reads succeed with nothing read).
  void SetPixels(int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int mipLevel,
                 int imageIndex);
  bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* out, int imageIndex) const;
  // Copies a rectangle of the current render target to (destX, destY) of level 0 (RGB24, ARGB32, and
  // Alpha8 where the device reads it), flipped when the device reads rows upside down. Nothing is uploaded.
  void ReadPixels(int imageIndex, int left, int bottom, int width, int height, int destX, int destY,
                  bool flip, bool recalculateMipMaps);
  // The image in a file of the kind; false, with an error, when it cannot be encoded.
  bool EncodeToPNG(std::vector<uint8_t>& output) const;
  bool EncodeToJPG(std::vector<uint8_t>& output, int quality) const;

  int GetTextureFormat() const { return m_TextureFormat; }
  int GetImageCount() const { return m_ImageCount; }
  int GetCompleteImageSize() const { return m_CompleteImageSize; }
  uint8_t* GetRawImageData() const { return m_TexData; }
  bool IsReadable() const { return m_IsReadable; }
  void SetIsReadable(bool readable) { m_IsReadable = readable; }
  bool IsUnreloadable() const { return m_IsUnreloadable; }
  void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
  bool IsUploaded() const { return m_TextureUploaded; }
  bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded; }

  // Uploads the textures the loading thread finished, on the main thread. A batch above
  // kPendingBatchBytesWithoutLock keeps loading threads from queueing more until it is on the device.
  static void ProcessPendingUploads();
  static bool IsUploadingLockedBatch();
  // The built-in "white" texture (BuiltinTextures.h); null before graphics start.
  static Texture2D* GetWhiteTexture();

 protected:
  void FreeTextureData();

 private:
  struct Level;
  void DestroyDeviceTextures();
  void ApplyPowerOfTwoRule();
  void UpdateDeviceSize();
  bool HasValidData() const;
  // Whether a pixel operation may touch the image; logs why not.
  bool CheckPixelAccess(const char* operation, int imageIndex) const;
  bool IsWrapClamped() const;
  int LevelWidth(int mipLevel) const;
  int LevelHeight(int mipLevel) const;
  const uint8_t* LevelData(int imageIndex, int mipLevel) const;
  int BestSourceLevel(int width, int height) const;
  bool ExtractLevel(const ImageReference& destination, int imageIndex, int mipLevel, bool scaled) const;
  // A buffer of the device size in the format, every level of every image filled: scaled from the
  // closest level, or unscaled in the corner with the border repeated (compressed: whole blocks, zeros).
  Level MakeDeviceCopy(int format, bool scaled) const;
  void UploadToDevice(GfxTextureId id, const Level& level, bool firstUpload);
  template <class TransferFunction>
  void TransferImageData(TransferFunction& transfer);

 protected:
  uint8_t* m_TexData = nullptr;
  int64_t m_TexDataSize = 0;  // bytes present in m_TexData (without the one-pixel tail)
  int m_Width = 0;
  int m_Height = 0;
  int m_TextureFormat = 5;
  int m_CompleteImageSize = 0;
  GfxTextureId m_UnscaledTexID = 0;
  int m_ImageCount = 0;
  int m_TextureDimension = 0;
  int m_GLWidth = 0;
  int m_GLHeight = 0;
  int m_InitFlags = 0;
  bool m_MipMap = false;
  bool m_IsPowerOfTwo = true;
  bool m_TextureUploaded = false;
  bool m_UnscaledTextureUploaded = false;
  bool m_IsReadable = true;
  bool m_ReadAllowed = true;
  bool m_IsUnreloadable = false;
};
