// What the player sets up for drawing when graphics start and keeps up each frame: the built-in shaders from
// the engine's resource file, the built-in textures, shader demotions and the quality level's texture limit.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tests/Runtime/Player/PlayerTestEnvironment.h"

namespace {

TEST(PlayerGraphicsTest, BuiltinShadersAndTexturesAreReadyOnceGraphicsStart) {
  struct Case {
    Shader* shader;
    const char* name;
  };
  const Case cases[] = {{Shader::GetErrorShader(), "Hidden/InternalErrorShader"},
                        {Shader::GetClearShader(), "Hidden/Internal-Clear"}};
  for (const Case& test : cases) {
    ASSERT_NE(test.shader, nullptr) << test.name;
    EXPECT_TRUE(test.shader->IsPersistent()) << test.name;  // read from the built-in resources
    EXPECT_STREQ(test.shader->GetName(), test.name);
  }
  EXPECT_EQ(Shader::GetErrorShader()->GetShaderKitShader(), Shader::GetDefaultRuntimeShader());
  ASSERT_NE(Texture2D::GetWhiteTexture(), nullptr);
  EXPECT_STREQ(Texture2D::GetWhiteTexture()->GetName(), "white");
}

TEST(PlayerGraphicsTest, AShaderQueuedForDemotionRunsOnTheErrorShaderFromTheNextFrame) {
  Shader* clear = Shader::GetClearShader();
  ASSERT_NE(clear, nullptr);
  ASSERT_NE(clear->GetShaderKitShader(), Shader::GetDefaultRuntimeShader());
  Shader::QueueForDemotion(clear);
  EXPECT_NE(clear->GetShaderKitShader(), Shader::GetDefaultRuntimeShader());  // not within the frame
  PlayerLoop();
  EXPECT_EQ(clear->GetShaderKitShader(), Shader::GetDefaultRuntimeShader());
}

TEST(PlayerGraphicsTest, TheQualityLevelSetsTheTextureLimit) {
  auto* quality = static_cast<QualitySettings*>(GetManagerPtrFromContext(ManagerContext::kQualitySettings));
  ASSERT_NE(quality, nullptr);
  EXPECT_EQ(Texture::GetMasterTextureLimit(), quality->GetCurrent().textureQuality);
  quality->SetMasterTextureLimit(2);
  EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
}

TEST(PlayerGraphicsTest, ReleasedTemporaryRenderTexturesLastFifteenFrames) {
  RenderTexturePool* pool = GetRenderTexturePool();
  ASSERT_NE(pool, nullptr);  // made with the engine, before graphics
  RenderTexture* kept = pool->GetTemporary(32, 32, 0, RenderTexture::kFormatARGB32, 0, 0, 1);
  RenderTexture* released = pool->GetTemporary(16, 16, 0, RenderTexture::kFormatARGB32, 0, 0, 1);
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(released, nullptr);
  const int keptID = kept->GetInstanceID();
  const int releasedID = released->GetInstanceID();
  pool->ReleaseTemporary(released);
  for (int frame = 0; frame < 15; ++frame)
    PlayerLoop();
  EXPECT_NE(Object::IDToPointer(releasedID), nullptr);
  PlayerLoop();
  EXPECT_EQ(Object::IDToPointer(releasedID), nullptr);
  EXPECT_EQ(Object::IDToPointer(keptID), kept);  // in use: never aged
}

}  // namespace
