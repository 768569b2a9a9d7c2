#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Objects/ClassList.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

class RenderTexturePoolTest : public GLES20DeviceTest {
 protected:
  void SetUp() override {
    GLES20DeviceTest::SetUp();
    CreateRenderTexturePool();
    m_Pool = GetRenderTexturePool();
  }
  void TearDown() override {
    m_Pool->ReleaseAll();
    DestroyRenderTexturePool();
    SetCurrentCameraSizeSource(nullptr);
    GLES20DeviceTest::TearDown();
  }

  RenderTexture* Get(int width, int height, int antiAliasing = 1, uint32_t flags = 0) {
    return m_Pool->GetTemporary(width, height, 0, 0, flags, RenderTexturePool::kReadWriteDefault,
                                antiAliasing);
  }

  static bool Alive(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

  RenderTexturePool* m_Pool = nullptr;
};

TEST_F(RenderTexturePoolTest, ReusesTheOldestMatchingRelease) {
  RenderTexture* a = Get(256, 256);
  RenderTexture* b = Get(256, 256);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a, b);
  EXPECT_STREQ(a->GetName(), "TempBuffer 1");
  EXPECT_STREQ(b->GetName(), "TempBuffer 2");
  EXPECT_EQ(a->GetHideFlags(), 4);

  m_Pool->ReleaseTemporary(a);
  m_Pool->ReleaseTemporary(b);
  EXPECT_EQ(Get(256, 256), a);
  EXPECT_EQ(Get(256, 256), b);

  // Only an exact match is reused.
  m_Pool->ReleaseTemporary(a);
  RenderTexture* multisampled = Get(256, 256, 2);
  EXPECT_NE(multisampled, a);
  EXPECT_EQ(multisampled->GetAntiAliasing(), 2);
  EXPECT_STREQ(multisampled->GetName(), "TempBuffer 3");
}

TEST_F(RenderTexturePoolTest, ReusedTexturesStartWithClampAndNoAnisotropy) {
  RenderTexture* texture = Get(64, 64);
  texture->GetSettings().m_WrapMode = 0;
  texture->GetSettings().m_Aniso = 8;
  m_Pool->ReleaseTemporary(texture);
  ASSERT_EQ(Get(64, 64, 1, RenderTexturePool::kDiscardContents), texture);
  EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
  EXPECT_EQ(texture->GetSettings().m_Aniso, 0);
}

TEST_F(RenderTexturePoolTest, RequestsNoTextureCanMeetAnswerNull) {
  EXPECT_EQ(Get(-1, -1), nullptr);  // no camera
  SetCurrentCameraSizeSource([](int& width, int& height) {
    width = 1024;
    height = 768;
    return true;
  });
  RenderTexture* half = Get(-2, -2);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->GetWidth(), 512);
  EXPECT_EQ(half->GetHeight(), 384);
  RenderTexture* full = Get(0, -1);
  EXPECT_EQ(full->GetWidth(), 1024);
  EXPECT_EQ(full->GetHeight(), 768);

  EXPECT_EQ(Get(-1, -1, 1, RenderTexturePool::kCubeMap), nullptr);
  EXPECT_EQ(Get(100, 100, 1, RenderTexturePool::kCubeMap), nullptr);
  EXPECT_EQ(Get(64, 32, 1, RenderTexturePool::kCubeMap), nullptr);
  EXPECT_EQ(Get(64, 64, 3), nullptr);
  RenderTexture* cube = Get(64, 64, 1, RenderTexturePool::kCubeMap);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->GetDimension(), TextureDimension::DimCube);
}

TEST_F(RenderTexturePoolTest, FreeTexturesAgeOut) {
  RenderTexture* texture = Get(32, 32);
  const int id = texture->GetInstanceID();
  m_Pool->ReleaseTemporary(texture);
  for (int frame = 0; frame < 15; ++frame)
    m_Pool->Update(15);
  EXPECT_TRUE(Alive(id));
  m_Pool->Update(15);
  EXPECT_FALSE(Alive(id));
  EXPECT_EQ(m_Pool->GetFreeCount(), 0u);

  RenderTexture* again = Get(32, 32);
  const int againID = again->GetInstanceID();
  m_Pool->ReleaseTemporary(again);
  m_Pool->Update(0);
  EXPECT_FALSE(Alive(againID));
}

TEST_F(RenderTexturePoolTest, ReleasingWhatThePoolDidNotHandOutIsReported) {
  auto* own = static_cast<RenderTexture*>(
      Object::Produce(ClassID::RenderTexture, 0, kMemTexture, kCreateObjectDefault));
  RenderTexture* temporary = Get(16, 16);
  m_Pool->ReleaseTemporary(temporary);
  for (RenderTexture* texture : {own, temporary}) {
    LogCapture log;
    m_Pool->ReleaseTemporary(texture);
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
  }
  EXPECT_EQ(m_Pool->GetFreeCount(), 1u);
  m_Pool->ReleaseTemporary(nullptr);
  Object::DestroySingleObject(own);
}

TEST_F(RenderTexturePoolTest, ReleaseAllDestroysUsedAndFreeTextures) {
  const int used = Get(16, 16)->GetInstanceID();
  RenderTexture* released = Get(8, 8);
  const int free = released->GetInstanceID();
  m_Pool->ReleaseTemporary(released);
  // A texture destroyed behind the pool's back leaves an entry that is skipped and aged out.
  RenderTexture* stale = Get(4, 4);
  m_Pool->ReleaseTemporary(stale);
  Object::DestroySingleObject(stale);
  EXPECT_NE(Get(4, 4), nullptr);

  m_Pool->ReleaseAll();
  EXPECT_FALSE(Alive(used));
  EXPECT_FALSE(Alive(free));
  EXPECT_EQ(m_Pool->GetFreeCount(), 0u);
  EXPECT_EQ(m_Pool->GetInUseCount(), 0u);
}

}  // namespace
