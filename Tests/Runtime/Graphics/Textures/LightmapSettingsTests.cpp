#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/GenerateTypeTree.h"
#include "Runtime/Objects/LightmapSettings.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Tests/Runtime/Graphics/Textures/MadeObjectsTest.h"
#include "Tests/Support/LogCapture.h"

namespace {

class LightmapSettingsTest : public MadeObjectsTest {
 protected:
  LightmapSettings* MakeSettings() { return Make<LightmapSettings>(ClassID::LightmapSettings); }
  Texture2D* MakeTexture() {
    Texture2D* texture = Make<Texture2D>(ClassID::Texture2D);
    EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    return texture;
  }

  static std::vector<LightmapData> Numbered(int count, int first) {
    std::vector<LightmapData> lightmaps(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      lightmaps[i].lightmap = PPtr<Texture2D>::FromInstanceID(2 * (first + i) + 2);
    return lightmaps;
  }
};

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLimit) {
  LightmapSettings* settings = MakeSettings();
  settings->SetLightmaps(Numbered(250, 0));
  LogCapture log;
  settings->AppendLightmaps(Numbered(10, 1000));
  EXPECT_TRUE(
      log.Contains("Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending "
                   "only 4 lightmaps."));
  ASSERT_EQ(settings->GetLightmaps().size(), 254u);
  EXPECT_EQ(settings->GetLightmaps()[250].lightmap.GetInstanceID(), 2002);
  EXPECT_EQ(settings->GetLightmaps()[253].lightmap.GetInstanceID(), 2008);

  // Full (or past full through SetLightmaps, which has no limit): nothing more goes in.
  settings->SetLightmaps(Numbered(300, 0));
  log.Clear();
  settings->AppendLightmaps(Numbered(1, 1000));
  EXPECT_TRUE(log.Contains("Appending only 0 lightmaps."));
  EXPECT_EQ(settings->GetLightmaps().size(), 300u);
}

TEST_F(LightmapSettingsTest, TextureIDsFollowTheLightmaps) {
  LightmapSettings* settings = MakeSettings();
  Texture2D* near = MakeTexture();
  Texture2D* far = MakeTexture();
  LightmapData data;
  data.lightmap = far;
  data.indirectLightmap = near;
  data.thirdLightmap = PPtr<Texture2D>::FromInstanceID(-999999);  // resolves to nothing
  settings->SetLightmaps({data, LightmapData()});
  ASSERT_EQ(settings->GetLightmapTextureIDs().size(), 2u);
  EXPECT_EQ(settings->GetLightmapTextureIDs()[0],
            (LightmapSettings::TextureIDs{far->GetTextureID(), near->GetTextureID(), 0}));
  EXPECT_EQ(settings->GetLightmapTextureIDs()[1], (LightmapSettings::TextureIDs{0, 0, 0}));
}

TEST_F(LightmapSettingsTest, DualLightmapsInForwardOnlyInDualMode) {
  LightmapSettings* settings = MakeSettings();
  settings->SetUseDualLightmapsInForward(true);
  for (int mode : {0, 1, 2, 3}) {
    settings->SetLightmapsMode(mode);
    EXPECT_EQ(settings->UsesDualLightmapsInForward(), mode == LightmapSettings::kDualLightmaps) << mode;
  }
  settings->SetUseDualLightmapsInForward(false);
  EXPECT_FALSE(settings->UsesDualLightmapsInForward());
}

TEST_F(LightmapSettingsTest, StoredFormCarriesProbesAndModesButNotTheThirdMap) {
  LightmapSettings* source = MakeSettings();
  Texture2D* probes = MakeTexture();  // any object stands for the probes asset here
  EXPECT_EQ(source->SetLightProbes(probes), probes->GetInstanceID());
  LightmapData data;
  data.lightmap = MakeTexture();
  data.thirdLightmap = MakeTexture();
  source->SetLightmaps({data});
  source->SetLightmapsMode(LightmapSettings::kRNM);
  source->SetUseDualLightmapsInForward(true);

  LightmapSettings* copy = MakeSettings();
  CopySerialized(*source, *copy);
  EXPECT_EQ(copy->GetLightProbes(), probes);
  EXPECT_EQ(copy->GetLightmapsMode(), LightmapSettings::kRNM);
  ASSERT_EQ(copy->GetLightmapTextureIDs().size(), 1u);
  EXPECT_NE(copy->GetLightmapTextureIDs()[0][0], 0u);
  EXPECT_EQ(copy->GetLightmapTextureIDs()[0][2], 0u);

  EXPECT_EQ(copy->SetLightProbes(nullptr), 0);
  EXPECT_EQ(copy->GetLightProbes(), nullptr);
}

// Files name the referenced asset classes, although the manager lives below them.
TEST_F(LightmapSettingsTest, TypeTreeNamesTheReferencedClasses) {
  TypeTree tree;
  GenerateTypeTree(*MakeSettings(), tree, 0);
  EXPECT_EQ("PPtr<LightProbes>", FindTypeTreeNode(tree, "m_LightProbes")->m_Type);
  EXPECT_EQ("PPtr<Texture2D>", FindTypeTreeNode(tree, "m_Lightmaps.Array.data.m_Lightmap")->m_Type);
  EXPECT_EQ("PPtr<Texture2D>", FindTypeTreeNode(tree, "m_Lightmaps.Array.data.m_IndirectLightmap")->m_Type);
}

}  // namespace
