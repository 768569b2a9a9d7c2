#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/TextAsset.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetsTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

// A fixed-function shader: every device without programs can draw it.
std::string PlainShader(const std::string& name, const std::string& extra = "") {
  return "Shader \"" + name + "\" { SubShader { " + extra + " Pass { Color (1,1,1,1) } } }";
}

using ShaderObjectTest = ShaderAssetsTest;

TEST_F(ShaderObjectTest, AParsedShaderHasItsOwnRuntimeShaderAndTheDeclaredName) {
  Shader* shader = MakeShader(PlainShader("Test/Plain"));
  EXPECT_TRUE(shader->IsSupported());
  EXPECT_STREQ(shader->GetName(), "Test/Plain");
  ASSERT_NE(shader->GetShaderKitShader(), nullptr);
  EXPECT_NE(shader->GetShaderKitShader(), Shader::GetDefaultRuntimeShader());
}

TEST_F(ShaderObjectTest, AShaderNoSubShaderCanRunFallsBackToTheErrorShader) {
  // Two fixed-function sub-shaders on a device without fixed function.
  const DeviceCaps saved = GetDeviceCaps();
  GetDeviceCaps().hasFixedFunction = false;
  LogCapture log;
  Shader* shader = MakeShader(R"(Shader "Test/Unsupported" {
    SubShader { Pass { Color (1,0,0,1) } }
    SubShader { Pass { Color (0,1,0,1) } }
  })");
  GetDeviceCaps() = saved;
  EXPECT_FALSE(shader->IsSupported());
  EXPECT_EQ(shader->GetShaderKitShader(), Shader::GetDefaultRuntimeShader());
  EXPECT_STREQ(shader->GetName(), "Test/Unsupported");
  EXPECT_TRUE(log.Contains("Unsupported: 'Test/Unsupported' - Setting to default shader."));
}

}  // namespace

namespace {

using ShaderObjectTest = ShaderAssetsTest;

TEST_F(ShaderObjectTest, AShaderQueuedTwiceIsDemotedOnceAndMaterialsForgetTheirPasses) {
  Shader* shader = MakeShader(PlainShader("Test/Demoted"));
  Material* material = Material::CreateMaterial(shader, 0);
  material->SetFloat(FastPropertyName("_Any").index, 1.0f);
  ASSERT_TRUE(material->IsPassCacheDirty());
  Shader::QueueForDemotion(shader);
  Shader::QueueForDemotion(shader);
  EXPECT_TRUE(shader->IsSupported());  // demotions wait for the frame
  Shader::ApplyPendingDemotions();
  EXPECT_FALSE(shader->IsSupported());
  EXPECT_EQ(shader->GetShaderKitShader(), Shader::GetDefaultRuntimeShader());
  EXPECT_FALSE(material->IsPassCacheDirty());
  EXPECT_EQ(material->GetPassCount(), 1);  // the error shader's
}

TEST_F(ShaderObjectTest, ADestroyedShaderQueuedForDemotionIsSkipped) {
  Shader* shader = MakeShader(PlainShader("Test/Gone"));
  Shader::QueueForDemotion(shader);
  DestroyForTest(shader);
  Shader::ApplyPendingDemotions();
  EXPECT_TRUE(Shader::GetErrorShader()->GetShaderKitShader() == Shader::GetDefaultRuntimeShader());
}

TEST_F(ShaderObjectTest, WritingAndReadingAShaderGivesTheSameBytesAndMarksItBaked) {
  Shader* fallback = MakeShader(PlainShader("Test/Base"));
  assets.Register(*fallback);
  Shader* shader = MakeShader("Shader \"Test/Derived\" { SubShader { Pass { } } Fallback \"Test/Base\" }");
  ASSERT_EQ(shader->GetDependencies().size(), 1u);  // found through the script mapper, recorded
  EXPECT_FALSE(shader->IsBaked());
  const std::vector<uint8_t> bytes = WriteBytes(*shader);
  auto* read = static_cast<Shader*>(ReadObject(ClassID::Shader, bytes));
  EXPECT_TRUE(read->IsBaked());
  EXPECT_STREQ(read->GetName(), "Test/Derived");
  ASSERT_EQ(read->GetDependencies().size(), 1u);
  EXPECT_EQ(read->GetDependencies()[0].GetInstanceID(), fallback->GetInstanceID());
  EXPECT_EQ(WriteBytes(*read), bytes);
}

TEST_F(ShaderObjectTest, ABakedShaderFindsItsFallbackAmongItsDependenciesAlsoByAnOldName) {
  Shader* diffuse = MakeShader(PlainShader("Diffuse"));
  // Not in the script mapper: only the dependency list can find it.
  std::vector<PPtr<Shader>> dependencies{diffuse};
  EXPECT_EQ(Shader::FindShaderForParser(" Diffuse", dependencies, true), diffuse);
  EXPECT_EQ(Shader::FindShaderForParser("Diffuse", dependencies, true), diffuse);
  EXPECT_EQ(Shader::FindShaderForParser("Specular", dependencies, true), nullptr);
  EXPECT_EQ(Shader::FindShaderForParser("Diffuse", dependencies, false), nullptr);  // the mapper lacks it
  EXPECT_EQ(dependencies.size(), 1u);
}

TEST_F(ShaderObjectTest, ShadersThatFallBackToEachOtherStopParsing) {
  LogCapture log;
  Shader* first = MakeShader("Shader \"Test/A\" { SubShader { Pass { } } Fallback \"Test/B\" }");
  assets.Register(*first);
  Shader* second = MakeShader("Shader \"Test/B\" { SubShader { Pass { } } Fallback \"Test/A\" }");
  assets.Register(*second);
  // Unloading both and parsing them again leads each parse into the other while it is half done.
  std::vector<int> unloaded;
  Shader::UnloadAllShaders(unloaded);
  EXPECT_TRUE(first->NeedsParsing());
  EXPECT_EQ(first->GetShaderKitShader(), nullptr);
  Shader::ReparseShaders(unloaded);
  EXPECT_FALSE(first->NeedsParsing());
  EXPECT_FALSE(second->NeedsParsing());
  ASSERT_NE(first->GetShaderKitShader(), nullptr);
  EXPECT_TRUE(first->IsSupported());
  EXPECT_STREQ(first->GetName(), "Test/A");  // the nested parse did not leave its name behind
}

TEST_F(ShaderObjectTest, ALightModeTagInAnyLetterCaseMarksTheShadowPasses) {
  Shader* shader = MakeShader(R"(Shader "Test/Shadows" { SubShader {
    Pass { Color (1,1,1,1) }
    Pass { Tags { "LightMode" = "ShadowCaster" } Color (1,1,1,1) }
    Pass { Tags { "LIGHTMODE" = "shadowcollector" } Color (1,1,1,1) }
  } })");
  const ShaderKit::SubShader& subShader = shader->GetShaderKitShader()->GetSubShader(0);
  EXPECT_EQ(shader->GetShadowCasterPass(), subShader.GetPass(1));
  EXPECT_EQ(shader->GetShadowCollectorPass(), subShader.GetPass(2));
  EXPECT_EQ(shader->GetShadowCasterPassForSubShader(0), subShader.GetPass(1));
}

TEST_F(ShaderObjectTest, ANewGlobalLevelOfDetailSelectsTheSubShadersAgain) {
  Shader* shader = MakeShader(R"(Shader "Test/LOD" {
    SubShader { LOD 600 Pass { } } SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } }
  })");
  EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
  Shader::SetGlobalMaximumLOD(200);
  EXPECT_EQ(shader->GetActiveSubShaderIndex(), 2);
  Shader::SetGlobalMaximumLOD(Shader::GetGlobalMaximumLOD());  // the same value changes nothing
  EXPECT_EQ(shader->GetActiveSubShaderIndex(), 2);
  Shader::SetGlobalMaximumLOD(2147483647);
  EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
}

TEST_F(ShaderObjectTest, ANamedDependencyIsFoundThroughTheScriptMapper) {
  Shader* billboard = MakeShader(PlainShader("Test/Billboard"));
  assets.Register(*billboard);
  Shader* shader = MakeShader(
      "Shader \"Test/Terrain\" { SubShader { Pass { } } Dependency \"BillboardShader\" = \"Test/Billboard\" "
      "}");
  EXPECT_EQ(shader->GetDependency("BillboardShader"), billboard);
  EXPECT_EQ(shader->GetDependency("Other"), nullptr);
}

// Cg programs are kept only so that old data loads: their stream is exactly a text asset's.
TEST_F(ShaderObjectTest, ACgProgramReadsAndWritesAsATextAsset) {
  std::vector<uint8_t> images[2];
  const int classIDs[2] = {ClassID::TextAsset, ClassID::CGProgram};
  for (int i = 0; i < 2; ++i) {
    auto* asset =
        static_cast<TextAsset*>(Object::Produce(classIDs[i], 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScript(std::string("line\0after zero", 16));
    asset->SetPathName("Assets/Old.cg");
    images[i] = WriteBytes(*asset);
    DestroyForTest(asset);
  }
  EXPECT_EQ(images[1], images[0]);
  auto* read = static_cast<TextAsset*>(ReadObject(ClassID::CGProgram, images[1]));
  EXPECT_EQ(read->GetPathName(), "Assets/Old.cg");
  EXPECT_EQ(WriteBytes(*read), images[1]);
}

}  // namespace
