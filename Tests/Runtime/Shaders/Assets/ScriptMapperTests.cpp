#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetsTestSupport.h"

namespace {

std::string NamedShader(const std::string& name) {
  return "Shader \"" + name + "\" { SubShader { Pass { } } }";
}

using ScriptMapperTest = ShaderAssetsTest;

TEST_F(ScriptMapperTest, FindsByExactNameThenByOldName) {
  Shader* diffuse = MakeShader(NamedShader("Diffuse"));
  assets.Register(*diffuse);
  ScriptMapper& mapper = assets.Mapper();
  EXPECT_EQ(mapper.FindShader("Diffuse"), diffuse);
  EXPECT_EQ(mapper.FindShader(" Diffuse"), diffuse);  // the old name, with its leading blank
  EXPECT_EQ(mapper.FindShader("diffuse"), nullptr);
  EXPECT_EQ(mapper.FindShader("Specular"), nullptr);
  EXPECT_STREQ(ScriptMapper::LookupAlias(" Glossy"), "Specular");
}

TEST_F(ScriptMapperTest, TheLastOrdinaryShaderOfANameWinsAndDestroyedOnesAreSkipped) {
  Shader* first = MakeShader(NamedShader("Test/Same"));
  Shader* second = MakeShader(NamedShader("Test/Same"));
  Shader* internal = MakeShader(NamedShader("Test/Same"), Material::kEngineInternalHideFlags);
  assets.Register(*first);
  assets.Register(*second);
  assets.Register(*internal);
  EXPECT_EQ(assets.Mapper().FindShader("Test/Same"), second);  // the internal one comes later: skipped
  DestroyForTest(second);
  EXPECT_EQ(assets.Mapper().FindShader("Test/Same"), first);
  DestroyForTest(first);
  EXPECT_EQ(assets.Mapper().FindShader("Test/Same"), internal);  // first of the ones that resolve
}

TEST_F(ScriptMapperTest, WritingAndReadingGivesTheSameBytesAndTheSameLookups) {
  Shader* a = MakeShader(NamedShader("Test/A"));
  Shader* b = MakeShader(NamedShader("Test/B"));
  assets.Register(*a);
  assets.Register(*b);
  assets.Mapper().GetShaders().Add(a, "Test/Other");  // a shader is listed once
  const std::vector<uint8_t> bytes = WriteBytes(assets.Mapper());
  auto* read = static_cast<ScriptMapper*>(ReadObject(ClassID::ScriptMapper, bytes));
  EXPECT_EQ(read->GetShaders().GetObjectToName().size(), 2u);
  EXPECT_EQ(read->FindShader("Test/A"), a);
  EXPECT_EQ(read->FindShader("Test/B"), b);
  EXPECT_EQ(read->FindShader("Test/Other"), nullptr);
  EXPECT_EQ(WriteBytes(*read), bytes);
}

}  // namespace
