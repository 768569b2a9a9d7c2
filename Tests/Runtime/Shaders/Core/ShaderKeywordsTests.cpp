#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/Core/ShaderKeywords.h"

namespace {

class ShaderKeywordsTest : public testing::Test {
 protected:
  void SetUp() override { ShaderKeywords::Cleanup(); }
  void TearDown() override {
    ShaderKeywords::Cleanup();
    GetGlobalShaderKeywords() = ShaderKeywordSet();
  }
};

TEST_F(ShaderKeywordsTest, BuiltinsComeFirstThenNewNamesInOrder) {
  EXPECT_EQ(ShaderKeywords::Create("SPOT"), 0);
  EXPECT_EQ(ShaderKeywords::Create("POINT"), 3);
  EXPECT_EQ(ShaderKeywords::Create("HDR_LIGHT_PREPASS_ON"), 18);
  EXPECT_EQ(ShaderKeywords::Create("MY_KEYWORD"), 19);
  EXPECT_EQ(ShaderKeywords::Create("MY_KEYWORD"), 19);
  EXPECT_EQ(ShaderKeywords::Create("my_keyword"), 20);
}

TEST_F(ShaderKeywordsTest, The65thNameAnswers64AndSelectsNoBit) {
  for (int index = 19; index < kMaxShaderKeywords; ++index)
    EXPECT_EQ(ShaderKeywords::Create(("KEYWORD_" + std::to_string(index)).c_str()), index);
  EXPECT_EQ(ShaderKeywords::Create("ONE_TOO_MANY"), 64);
  EXPECT_EQ(ShaderKeywords::Create("ONE_TOO_MANY"), 64);
  const ShaderKeywordSet before = GetGlobalShaderKeywords();
  EnableGlobalShaderKeyword("ONE_TOO_MANY");
  EXPECT_EQ(GetGlobalShaderKeywords(), before);
}

TEST_F(ShaderKeywordsTest, EnableThenDisableRestoresTheGlobalSet) {
  EnableGlobalShaderKeyword("SHADOWS_SCREEN");
  const ShaderKeywordSet withShadows = GetGlobalShaderKeywords();
  EXPECT_TRUE(withShadows.IsEnabled(7));
  EnableGlobalShaderKeyword("FOG_ON");
  EXPECT_TRUE(GetGlobalShaderKeywords().IsEnabled(19));
  DisableGlobalShaderKeyword("FOG_ON");
  EXPECT_EQ(GetGlobalShaderKeywords(), withShadows);
  DisableGlobalShaderKeyword("NEVER_ENABLED");  // changes nothing, but registers the name
  EXPECT_EQ(GetGlobalShaderKeywords(), withShadows);
  EXPECT_EQ(ShaderKeywords::Create("NEVER_ENABLED"), 20);
}

TEST(ShaderKeywordSet, IndicesMapToTwoWords) {
  ShaderKeywordSet set;
  set.Enable(0);
  set.Enable(31);
  set.Enable(32);
  set.Enable(63);
  EXPECT_EQ(set.words[0], 0x80000001u);
  EXPECT_EQ(set.words[1], 0x80000001u);
  set.Disable(31);
  EXPECT_FALSE(set.IsEnabled(31));
  EXPECT_TRUE(set.IsEnabled(63));
}

}  // namespace
