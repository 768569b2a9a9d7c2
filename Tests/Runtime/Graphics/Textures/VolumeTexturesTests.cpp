#include <gtest/gtest.h>

#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/SparseTexture.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Tests/Runtime/Graphics/Textures/MadeObjectsTest.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/LogCapture.h"

namespace {

class VolumeTextureTest : public MadeObjectsTest {};

TEST_F(VolumeTextureTest, CreationChecksSizesAndFormat) {
  auto* volume = Make<Texture3D>(ClassID::Texture3D);
  EXPECT_TRUE(volume->InitTexture(1024, 1024, 2, kTexFormatARGB32, false));
  struct Case {
    int width, height, depth, format;
    const char* message;
  };
  const Case cases[] = {
      {2048, 1, 1, kTexFormatARGB32, "Texture3D has out of range width / height / depth"},
      {4, 4, 4, kTexFormatDXT1, "Invalid texture format for Texture3D"},
      {4, 3, 4, kTexFormatARGB32, "Texture3D has non-power of two size"},
      {4, 4, 0, kTexFormatARGB32, "Texture3D has non-power of two size"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(volume->InitTexture(c.width, c.height, c.depth, c.format, false)) << c.message;
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
    EXPECT_EQ(volume->GetDataWidth(), 1024);  // the old data stays
  }

  ASSERT_TRUE(volume->InitTexture(4, 4, 16, kTexFormatRGB24, true));
  EXPECT_EQ(volume->CountMipMaps(), 5);
  EXPECT_EQ(volume->GetDataSize(), 885u);  // 768 + 96 + 12 + 6 + 3
  EXPECT_EQ(volume->GetData()[884], 0xCD);
}

TEST_F(VolumeTextureTest, UploadsOnlyWhereTheDeviceHasVolumes) {
  auto* volume = Make<Texture3D>(ClassID::Texture3D);
  ASSERT_TRUE(volume->InitTexture(4, 4, 4, kTexFormatRGBA32, true));
  GetDeviceCaps().supports3DTextures = false;
  GLCallRecorder recorder;
  EXPECT_FALSE(volume->UploadTexture(false));
  volume->Apply(true);
  EXPECT_TRUE(recorder.Calls().empty());
  EXPECT_NE(volume->GetData(), nullptr);  // a volume always keeps its data
}

TEST_F(VolumeTextureTest, StoredFormKeepsPixelsOnlyWhenTheBytesHoldEveryLevel) {
  auto* volume = Make<Texture3D>(ClassID::Texture3D);
  ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatAlpha8, true));
  volume->GetData()[3] = 42;
  auto* copy = Make<Texture3D>(ClassID::Texture3D);
  CopySerialized(*volume, *copy);
  ASSERT_NE(copy->GetData(), nullptr);
  EXPECT_EQ(copy->GetDataSize(), 9u);
  EXPECT_EQ(copy->GetData()[3], 42);
  EXPECT_FLOAT_EQ(copy->GetTexelSizeX(), 0.5f);

  // The same bytes under a doubled width: the file claims more levels than it holds.
  DynamicArray<uint8_t> bytes;
  WriteObjectToVector(*volume, bytes);
  constexpr size_t kWidthOffset = 4;  // after the empty name's length
  ASSERT_EQ(bytes[kWidthOffset], 2);
  bytes[kWidthOffset] = 4;
  auto* truncated = Make<Texture3D>(ClassID::Texture3D);
  ReadObjectFromVector(*truncated, bytes);
  EXPECT_EQ(truncated->GetDataWidth(), 4);
  EXPECT_EQ(truncated->GetData(), nullptr);
}

TEST_F(VolumeTextureTest, SparseTextureOnlyDescribes) {
  auto* sparse = Make<SparseTexture>(ClassID::SparseTexture);
  EXPECT_FALSE(sparse->HasMipMap());
  EXPECT_EQ(sparse->CountMipMaps(), 1);
  EXPECT_EQ(sparse->GetFormat(), kTexFormatARGB32);
  GLCallRecorder recorder;
  sparse->UploadToGfxDevice();
  EXPECT_TRUE(recorder.Calls().empty());
  auto* copy = Make<SparseTexture>(ClassID::SparseTexture);
  CopySerialized(*sparse, *copy);
  EXPECT_EQ(copy->GetFormat(), kTexFormatARGB32);
}

}  // namespace
