#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderKit/PassState.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetsTestSupport.h"

namespace {

// A shader declaring one property of each saved kind; its state reads _ZWrite.
const char* const kPropertiesShader = R"(Shader "Test/Properties" {
  Properties {
    _Zeta ("Zeta", Float) = 2
    _Alpha ("Alpha", Range(0, 1)) = 0.25
    _Color ("Color", Color) = (1, 0.5, 0.25, 1)
    _Offset ("Offset", Vector) = (1, 2, 3, 4)
    _MainTex ("Texture", 2D) = "white" {}
    _ZWrite ("ZWrite", Float) = 1
  }
  SubShader { Tags { "Queue" = "Transparent" "RenderType" = "Opaque" } Pass { ZWrite [_ZWrite] Color [_Color] } }
})";

int Name(const char* text) {
  return FastPropertyName(text).index;
}

class MaterialTest : public ShaderAssetsTest {
 protected:
  Material& MakeMaterial() { return *Material::CreateMaterial(MakeShader(kPropertiesShader), 0); }
};

TEST_F(MaterialTest, AMaterialWithoutShaderDrawsWithTheErrorShader) {
  Material* material = Material::CreateObjectFromCode();
  EXPECT_EQ(material->GetShaderID(), 0);
  EXPECT_EQ(material->GetShader(), Shader::GetErrorShader());
  ASSERT_NE(material->GetLiveProperties(), nullptr);
  EXPECT_EQ(material->GetCustomRenderQueue(), -1);
  EXPECT_EQ(material->GetPassCount(), 1);
  EXPECT_TRUE(material->GetShaderKeywords().empty());
  EXPECT_EQ(material->GetStateHash(), 0u);  // hashes need a shader of its own
}

TEST_F(MaterialTest, ASavedPropertySheetHoldsEveryDeclaredPropertyWithItsDefault) {
  Material& material = MakeMaterial();
  EXPECT_STREQ(material.GetName(), "Test/Properties");
  const OrvexPropertySheet& saved = material.GetSavedProperties();
  EXPECT_EQ(saved.m_Floats.size(), 3u);
  EXPECT_EQ(saved.m_Floats.at(FastPropertyName("_Zeta")), 2.0f);
  EXPECT_EQ(saved.m_Colors.at(FastPropertyName("_Color")), ColorRGBAf(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(saved.m_Colors.at(FastPropertyName("_Offset")), ColorRGBAf(1, 2, 3, 4));
  EXPECT_EQ(saved.m_TexEnvs.count(FastPropertyName("_MainTex")), 1u);
  EXPECT_EQ(material.GetActualRenderQueue(), 3000);
  EXPECT_EQ(material.GetTag("RenderType", true, "none"), "Opaque");
  EXPECT_EQ(material.GetTag("Missing", false, "none"), "none");
}

TEST_F(MaterialTest, AnUndeclaredValueLivesOnlyUntilTheSheetIsRebuilt) {
  Material& material = MakeMaterial();
  material.SetFloat(Name("_Undeclared"), 5.0f);
  material.SetFloat(Name("_Zeta"), 7.0f);
  EXPECT_EQ(material.GetFloat(Name("_Undeclared")), 5.0f);
  EXPECT_EQ(material.GetSavedProperties().m_Floats.count(FastPropertyName("_Undeclared")), 0u);
  material.SetShader(material.GetShader());  // rebuilds the sheet
  EXPECT_EQ(material.GetFloat(Name("_Undeclared")), 0.0f);
  EXPECT_EQ(material.GetFloat(Name("_Zeta")), 7.0f);  // saved
  Matrix4x4f identity;
  identity.SetIdentity();
  material.SetMatrix(Name("_Zeta"), identity);
  EXPECT_TRUE(material.HasProperty(Name("_Zeta")));
}

TEST_F(MaterialTest, ColoursAreKeptAsGivenAndLiveInLinearSpaceForALinearPlayer) {
  SetColorSpaceSettingSource([] { return 1; });
  Material& material = MakeMaterial();
  material.SetColor(Name("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
  material.SetColor(Name("_Offset"), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));  // a vector: no conversion
  EXPECT_EQ(material.GetSavedProperties().m_Colors.at(FastPropertyName("_Color")),
            ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
  const float* live = material.GetLiveProperties()->FindVector(Name("_Color"));
  EXPECT_NEAR(live[0], 0.214f, 0.001f);
  EXPECT_NEAR(live[2], 0.214f, 0.001f);
  EXPECT_EQ(live[3], 0.5f);
  const ColorRGBAf color = material.GetColor(Name("_Color"));
  EXPECT_NEAR(color.r, 0.5f, 0.0001f);
  EXPECT_EQ(color.a, 0.5f);
  EXPECT_EQ(material.GetLiveProperties()->FindVector(Name("_Offset"))[0], 0.5f);
  SetColorSpaceSettingSource(nullptr);
}

TEST_F(MaterialTest, ARendererCopyIsMadeOncePerRendererAndNamedAfterItsSource) {
  Material& material = MakeMaterial();
  material.EnableKeyword("FOG_ON");
  material.SetCustomRenderQueue(2500);
  Material* rendererA = Material::CreateObjectFromCode();  // any object stands in for a renderer
  Material* rendererB = Material::CreateObjectFromCode();
  Material* copy = Material::GetInstantiatedMaterial(&material, rendererA, true);
  EXPECT_STREQ(copy->GetName(), "Test/Properties (Instance)");
  EXPECT_EQ(copy->GetOwnerRendererID(), rendererA->GetInstanceID());
  EXPECT_EQ(copy->GetShaderKeywords(), material.GetShaderKeywords());
  EXPECT_EQ(copy->GetCustomRenderQueue(), 2500);
  EXPECT_EQ(Material::GetInstantiatedMaterial(copy, rendererA, true), copy);
  Material* further = Material::GetInstantiatedMaterial(copy, rendererB, true);
  EXPECT_STREQ(further->GetName(), "Test/Properties (Instance) (Instance)");
}

TEST_F(MaterialTest, ACopyTakesTheSavedValuesButNeitherKeywordsNorQueue) {
  Material& material = MakeMaterial();
  material.SetFloat(Name("_Zeta"), 9.0f);
  material.EnableKeyword("FOG_ON");
  material.SetCustomRenderQueue(2500);
  Material* copy = Material::CreateMaterialCopy(material, 0);
  EXPECT_EQ(copy->GetFloat(Name("_Zeta")), 9.0f);
  EXPECT_TRUE(copy->GetShaderKeywords().empty());
  EXPECT_EQ(copy->GetCustomRenderQueue(), -1);
}

TEST_F(MaterialTest, KeywordsKeepTheirOrderAndTheirMask) {
  Material& material = MakeMaterial();
  material.EnableKeyword("POINT");
  material.EnableKeyword("SPOT");
  material.EnableKeyword("POINT");
  material.EnableKeyword("TEST_LATE");
  material.DisableKeyword("TEST_LATE");
  EXPECT_EQ(material.GetShaderKeywords(), (std::vector<std::string>{"POINT", "SPOT"}));
  ShaderKeywordSet expected;
  expected.Enable(ShaderKeywords::Create("POINT"));
  expected.Enable(ShaderKeywords::Create("SPOT"));
  EXPECT_EQ(material.GetKeywordMask(), expected);
}

TEST_F(MaterialTest, SetPassRestoresTheGlobalKeywordsAlsoWhenThePassThrows) {
  Shader* shader = MakeShader(R"(Shader "Test/GlobalFog" { SubShader { Pass { Fog { Mode Global } } } })");
  Material* material = Material::CreateMaterial(shader, 0);
  material->EnableKeyword("SHADOWS_SOFT");
  GetGlobalShaderKeywords() = ShaderKeywordSet();
  GetGlobalShaderKeywords().Enable(ShaderKeywords::Create("POINT"));
  const ShaderKeywordSet before = GetGlobalShaderKeywords();

  static ShaderKeywordSet seen;
  ShaderKit::SetGlobalFogModeSource([] {
    seen = GetGlobalShaderKeywords();
    return 0;
  });
  EXPECT_NE(material->SetPass(0, 0), nullptr);
  EXPECT_TRUE(seen.IsEnabled(ShaderKeywords::Create("SHADOWS_SOFT")));
  EXPECT_TRUE(seen.IsEnabled(ShaderKeywords::Create("POINT")));
  EXPECT_EQ(GetGlobalShaderKeywords(), before);

  ShaderKit::SetGlobalFogModeSource([]() -> int { throw std::runtime_error("render settings gone"); });
  EXPECT_THROW(material->SetPass(0, 0), std::runtime_error);
  EXPECT_EQ(GetGlobalShaderKeywords(), before);
  ShaderKit::SetGlobalFogModeSource(nullptr);
  GetGlobalShaderKeywords() = ShaderKeywordSet();
}

TEST_F(MaterialTest, TheStateHashFollowsThePropertiesTheRenderStateReads) {
  Material& material = MakeMaterial();
  const uint32_t initial = material.GetStateHash();
  EXPECT_NE(initial, 0u);
  material.SetFloat(Name("_Zeta"), 3.0f);  // not read by the state
  EXPECT_EQ(material.GetStateHash(), initial);
  material.SetFloat(Name("_ZWrite"), 0.0f);
  EXPECT_NE(material.GetStateHash(), initial);
  material.SetFloat(Name("_ZWrite"), 1.0f);
  EXPECT_EQ(material.GetStateHash(), initial);
}

TEST_F(MaterialTest, TexturePlacementIsSavedAndLive) {
  Material& material = MakeMaterial();
  material.SetTextureOffset(Name("_MainTex"), Vector2f(0.25f, 0.5f));
  material.SetTextureScale(Name("_MainTex"), Vector2f(2, 3));
  const OrvexTexEnv& saved = material.GetSavedProperties().m_TexEnvs.at(FastPropertyName("_MainTex"));
  EXPECT_EQ(saved.m_Offset, Vector2f(0.25f, 0.5f));
  EXPECT_EQ(saved.m_Scale, Vector2f(2, 3));
  EXPECT_EQ(material.GetTextureOffset(Name("_MainTex")), Vector2f(0.25f, 0.5f));
  EXPECT_EQ(material.GetTexture(Name("_MainTex")), nullptr);
  material.SetShader(material.GetShader());
  EXPECT_EQ(material.GetTextureOffset(Name("_MainTex")), Vector2f(0.25f, 0.5f));  // back from the saved entry
}

TEST_F(MaterialTest, WritingSortsEveryMapByNameAndReadingGivesTheSameBytes) {
  Material& material = MakeMaterial();
  material.EnableKeyword("POINT");
  material.SetCustomRenderQueue(2100);
  const std::vector<uint8_t> bytes = WriteBytes(material);
  const std::string text(bytes.begin(), bytes.end());
  // "_Zeta" was registered before "_Alpha", and "_ZWrite" sorts before "_Zeta" byte-wise.
  EXPECT_LT(text.find("_Alpha"), text.find("_ZWrite"));
  EXPECT_LT(text.find("_ZWrite"), text.find("_Zeta"));
  auto* read = static_cast<Material*>(ReadObject(ClassID::Material, bytes));
  EXPECT_EQ(read->GetShaderID(), material.GetShaderID());
  EXPECT_EQ(read->GetShaderKeywords(), material.GetShaderKeywords());
  EXPECT_EQ(read->GetCustomRenderQueue(), 2100);
  EXPECT_EQ(read->GetFloat(Name("_Zeta")), 2.0f);
  EXPECT_EQ(WriteBytes(*read), bytes);
}

TEST_F(MaterialTest, ReadingKeepsTheFirstOfTwoEntriesOfOneName) {
  Material* material = Material::CreateMaterial(
      MakeShader(R"(Shader "Test/Twice" { Properties { _A1 ("A", Float) = 1 _A2 ("B", Float) = 2 }
                                          SubShader { Pass { } } })"),
      0);
  std::vector<uint8_t> bytes = WriteBytes(*material);
  std::string text(bytes.begin(), bytes.end());
  text[text.find("_A2") + 2] = '1';  // the stream now names "_A1" twice, with 1 and then 2
  auto* read =
      static_cast<Material*>(ReadObject(ClassID::Material, std::vector<uint8_t>(text.begin(), text.end())));
  EXPECT_EQ(read->GetSavedProperties().m_Floats.size(), 2u);  // "_A1" read, "_A2" added back from the shader
  EXPECT_EQ(read->GetFloat(Name("_A1")), 1.0f);
}

TEST_F(MaterialTest, TheDefaultMaterialIsKeptAndMadeAgainOnDiffuseOrTheErrorShader) {
  Material* fallback = Material::GetDefaultMaterial();
  EXPECT_EQ(fallback->GetShader(), Shader::GetErrorShader());  // no "Diffuse" yet
  EXPECT_EQ(Material::GetDefaultMaterial(), fallback);
  DestroyForTest(fallback);
  Shader* diffuse = MakeShader(R"(Shader "Diffuse" { SubShader { Pass { } } })");
  assets.Register(*diffuse);
  Material* remade = Material::GetDefaultMaterial();
  EXPECT_EQ(remade->GetShader(), diffuse);
  EXPECT_EQ(remade->GetHideFlags(), Material::kEngineInternalHideFlags);
}

TEST_F(MaterialTest, AMaterialOnAShaderWithoutRuntimeShaderHasNoPassesAndAppliesNothing) {
  Material& material = MakeMaterial();
  std::vector<int> unloaded;
  Shader::UnloadAllShaders(unloaded);  // as after a lost context, before the shaders are parsed again
  ASSERT_EQ(material.GetShader()->GetShaderKitShader(), nullptr);
  EXPECT_EQ(material.GetPassCount(), 0);
  EXPECT_EQ(material.SetPass(0, 0), nullptr);
  EXPECT_EQ(material.SetShadowCasterPass(0), nullptr);
  Shader::ReparseShaders(unloaded);
  EXPECT_EQ(material.GetPassCount(), 1);
}

}  // namespace
