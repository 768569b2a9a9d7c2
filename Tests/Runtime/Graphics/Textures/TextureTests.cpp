#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureClasses.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Shaders/Core/TexEnv.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

class TextureClassesEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    static constexpr ClassLibraryRegistration kLibraries[] = {&RegisterTextureClasses};
    InitializeEngine(kLibraries);
  }
  // The built-in textures live for the process; they go with it, as at the player's shut-down.
  void TearDown() override { CleanupBuiltinTextures(); }
};

testing::Environment* const g_TextureClassesEnvironment =
    testing::AddGlobalTestEnvironment(new TextureClassesEnvironment);

// A texture as the engine makes one, on the OpenGL ES 2 device.
class TextureBase : public GLES20DeviceTest {
 protected:
  void SetUp() override {
    GLES20DeviceTest::SetUp();
    GetDeviceCaps().hasAnisoFilter = true;
    GetDeviceCaps().maxAnisoLevel = 16;
    m_Texture =
        static_cast<Texture*>(Object::Produce(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
  }
  void TearDown() override {
    if (m_Texture != nullptr) Object::DestroySingleObject(m_Texture);
    Texture::SetAnisotropicFilteringMode(Texture::kAnisoPerTexture, false);
    GLES20DeviceTest::TearDown();
  }

  // The anisotropy the device last handed to GL, or -1 when it set none.
  static int LastAniso(const GLCallRecorder& recorder) {
    int aniso = -1;
    for (const GLCallRecorder::Call& call : recorder.Calls()) {
      if (call.name == "TexParameteri" && call.args.size() == 3 &&
          call.args[1] == GL_TEXTURE_MAX_ANISOTROPY_EXT)
        aniso = static_cast<int>(call.args[2]);
    }
    return aniso;
  }

  Texture* m_Texture = nullptr;
};

TEST_F(TextureBase, EffectiveAnisotropyFollowsTheMode) {
  struct Case {
    int mode;
    int filter;
    int aniso;
    int expected;
  };
  const Case cases[] = {
      {Texture::kAnisoForced, 1, 4, 9},   {Texture::kAnisoPerTexture, 1, 4, 4},
      {Texture::kAnisoDisabled, 1, 4, 1}, {Texture::kAnisoPerTexture, 1, 32, 16},
      {Texture::kAnisoForced, 0, 4, 1},   {Texture::kAnisoForced, 1, 0, 1},
  };
  for (const Case& c : cases) {
    m_Texture->GetSettings().m_FilterMode = c.filter;
    m_Texture->GetSettings().m_Aniso = c.aniso;
    Texture::SetAnisotropicFilteringMode(c.mode, true);
    GLCallRecorder recorder;
    m_Texture->ApplySettings();
    EXPECT_EQ(LastAniso(recorder), c.expected) << c.mode << " " << c.filter << " " << c.aniso;
  }
}

TEST_F(TextureBase, SettersCallTheDeviceOnlyForNewValues) {
  GLCallRecorder recorder;
  m_Texture->SetFilterMode(1);
  m_Texture->SetAnisoLevel(1);
  m_Texture->SetMipMapBias(0.0f);
  m_Texture->SetWrapMode(0);
  m_Texture->SetUsageMode(0);
  m_Texture->SetStoredColorSpace(0);
  EXPECT_TRUE(recorder.Calls().empty());

  m_Texture->SetWrapMode(1);
  EXPECT_EQ(recorder.Count("TexParameteri", GL_TEXTURE_2D), 5);
  m_Texture->SetStoredColorSpaceNoApply(1);
  EXPECT_EQ(m_Texture->GetStoredColorSpace(), 1);
  EXPECT_EQ(recorder.Count("TexParameteri", GL_TEXTURE_2D), 5);
}

TEST_F(TextureBase, ConsistencyClampsStoredSamplerModes) {
  m_Texture->GetSettings().m_FilterMode = 7;
  m_Texture->GetSettings().m_WrapMode = -3;
  m_Texture->GetSettings().m_Aniso = 40;
  m_Texture->CheckConsistency();
  EXPECT_EQ(m_Texture->GetSettings().m_FilterMode, 2);
  EXPECT_EQ(m_Texture->GetSettings().m_WrapMode, 0);
  EXPECT_EQ(m_Texture->GetSettings().m_Aniso, 40);
}

TEST_F(TextureBase, TexEnvUsersKeepTheirIndices) {
  ShaderKit::TexEnv users[3];
  for (ShaderKit::TexEnv& user : users)
    m_Texture->AddTexEnvUser(&user);
  EXPECT_EQ(users[2].GetUserIndex(), 2);

  m_Texture->RemoveTexEnvUser(&users[0], 0);
  EXPECT_EQ(users[2].GetUserIndex(), 0);
  EXPECT_EQ(users[2].GetUserOf(), m_Texture);
  EXPECT_EQ(users[0].GetUserOf(), nullptr);
  EXPECT_EQ(m_Texture->GetTexEnvUserCount(), 2u);

  m_Texture->SetMipMapBias(-0.5f);
  EXPECT_EQ(users[1].GetMipBias(), -0.5f);
  EXPECT_EQ(users[0].GetMipBias(), 0.0f);

  const GfxTextureId id = m_Texture->GetTextureID();
  GetTextureObjectMap()[id] = m_Texture;
  Object::DestroySingleObject(m_Texture);
  m_Texture = nullptr;
  EXPECT_EQ(GetTextureObjectMap().count(id), 0u);
  EXPECT_EQ(users[1].GetUserOf(), nullptr);
  EXPECT_EQ(users[2].GetUserOf(), nullptr);
}

TEST_F(TextureBase, EveryTextureHasItsOwnDeviceID) {
  Texture* other =
      static_cast<Texture*>(Object::Produce(ClassID::Cubemap, 0, kMemTexture, kCreateObjectDefault));
  EXPECT_NE(m_Texture->GetTextureID(), 0u);
  EXPECT_NE(other->GetTextureID(), m_Texture->GetTextureID());
  EXPECT_EQ(other->GetClassID(), ClassID::Cubemap);
  Object::DestroySingleObject(other);
}

TEST_F(TextureBase, MasterTextureLimitIsStored) {
  LogCapture log;  // the reload finds the texture without pixels and says so
  Texture::SetMasterTextureLimit(2, true);
  EXPECT_TRUE(log.Contains("No Texture memory available to upload"));
  EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
  Texture::SetMasterTextureLimit(0, false);
  EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);
}

}  // namespace

namespace {

TEST_F(TextureBase, LowerResBlitTextureIsAHiddenTextureOfTheFrameSize) {
  LowerResBlitTexture& blit = GetLowerResBlitTexture();
  EXPECT_EQ(&GetLowerResBlitTexture(), &blit);
  EXPECT_EQ(blit.GetClassID(), ClassID::Texture);
  EXPECT_EQ(blit.GetHideFlags(), 13);
  EXPECT_EQ(Object::IDToPointer(blit.GetInstanceID()), &blit);
  blit.SetFrameSize(320, 240, true);
  EXPECT_EQ(blit.GetDataWidth(), 320);
  EXPECT_EQ(blit.GetGLHeight(), 240);
  EXPECT_FLOAT_EQ(blit.GetTexelSizeX(), 1.0f / 320);
  EXPECT_FLOAT_EQ(blit.GetTexelSizeY(), -1.0f / 240);
  Texture::ReloadAll(true, true, false);  // nothing to upload: the platform maps the frame's own texture
  ReleaseLowerResBlitTexture();
}

}  // namespace
