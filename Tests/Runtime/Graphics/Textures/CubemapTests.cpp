#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

class CubemapTest : public GLES20DeviceTest {
 protected:
  void TearDown() override {
    for (Cubemap* cubemap : m_Made)
      Object::DestroySingleObject(cubemap);
    GLES20DeviceTest::TearDown();
  }

  Cubemap* Make() {
    auto* cubemap =
        static_cast<Cubemap*>(Object::Produce(ClassID::Cubemap, 0, kMemTexture, kCreateObjectDefault));
    m_Made.push_back(cubemap);
    return cubemap;
  }

  std::vector<Cubemap*> m_Made;
};

TEST_F(CubemapTest, FacesArePowerOfTwoSquaresAndAlwaysSix) {
  Cubemap* cubemap = Make();
  struct Case {
    int width, height;
    const char* message;
  };
  for (const Case& c :
       {Case{64, 32, "Cubemap faces must be square"}, Case{48, 48, "Texture has non-power of two size"}}) {
    LogCapture log;
    EXPECT_FALSE(cubemap->InitTexture(c.width, c.height, kTexFormatRGBA32, 0, 6));
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
  }
  ASSERT_TRUE(cubemap->InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1));
  EXPECT_EQ(cubemap->GetImageCount(), 6);
  EXPECT_EQ(cubemap->GetDimension(), TextureDimension::DimCube);
}

TEST_F(CubemapTest, UploadSendsEveryFaceAndClamps) {
  Cubemap* cubemap = Make();
  ASSERT_TRUE(cubemap->InitTexture(4, 4, kTexFormatRGBA32, 0, 6));
  for (int face = 0; face < 6; ++face)
    cubemap->SetPixel(face, 0, 0, ColorRGBAf(face / 5.0f, 0, 0, 1));
  cubemap->SetWrapMode(0);
  GLCallRecorder recorder;
  cubemap->Apply(false, false);
  int faces = 0;
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "TexImage2D" && call.args[0] >= GL_TEXTURE_CUBE_MAP_POSITIVE_X &&
        call.args[0] <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
      ++faces;
  EXPECT_EQ(faces, 6);
  EXPECT_TRUE(cubemap->IsUploaded());
  EXPECT_EQ(cubemap->GetSettings().m_WrapMode, 1);
  EXPECT_EQ(cubemap->GetPixel(5, 0, 0), ColorRGBAf(1, 0, 0, 1));
}

TEST_F(CubemapTest, StoredFormWithTooFewFacesUploadsNothing) {
  Cubemap* source = Make();
  ASSERT_TRUE(source->InitTexture(4, 4, kTexFormatRGBA32, 0, 6));
  Cubemap* copy = Make();
  CopySerialized(*source, *copy);
  EXPECT_EQ(copy->GetImageCount(), 6);
  EXPECT_EQ(copy->GetDataWidth(), 4);

  auto* flat =
      static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
  ASSERT_TRUE(flat->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
  DynamicArray<uint8_t> bytes;
  WriteObjectToVector(*flat, bytes);
  Object::DestroySingleObject(flat);
  bytes.push_back(0);  // an empty face list after the 2D texture's fields
  bytes.push_back(0);
  bytes.push_back(0);
  bytes.push_back(0);
  Cubemap* oneFace = Make();
  ReadObjectFromVector(*oneFace, bytes);
  GLCallRecorder recorder;
  LogCapture log;
  oneFace->UploadTexture(true);
  EXPECT_TRUE(log.Contains("GetGLWidth() != GetGLHeight() || m_ImageCount != 6"));
  EXPECT_EQ(recorder.Count("TexImage2D"), 0);
  EXPECT_FALSE(oneFace->IsUploaded());
}

}  // namespace
