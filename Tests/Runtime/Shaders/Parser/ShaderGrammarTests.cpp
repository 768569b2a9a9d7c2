#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/ShaderKeywords.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"

namespace ShaderKit {
namespace {

constexpr int kGLES2 = 8;

struct ParseResult {
  std::unique_ptr<ParserShader> shader;
  ShaderErrors errors;

  bool HasMessage(const std::string& message) const {
    for (const ShaderError& e : errors.GetErrors())
      if (e.message == message) return true;
    return false;
  }
  const ParserPass& Pass(size_t subShader = 0, size_t pass = 0) const {
    return static_cast<const ParserPass&>(*shader->subShaders.at(subShader)->passes.at(pass));
  }
};

ParseResult Parse(const std::string& source, int renderer = kGLES2) {
  ParseResult result;
  result.shader = ParseShaderSource(source.data(), source.size(), renderer, result.errors);
  return result;
}

// A shader with one pass whose body is given.
ParseResult ParsePass(const std::string& body, int renderer = kGLES2) {
  return Parse("Shader \"T\" { SubShader { Pass { " + body + " } } }", renderer);
}

int Id(const char* name) {
  return FastPropertyName().Init(name);
}

TEST(ShaderGrammarTests, AcceptsTheSmallestShaderAndKeepsItsName) {
  const ParseResult result = Parse("\xEF\xBB\xBFShader \"Hidden/Empty\" { }");
  ASSERT_NE(result.shader, nullptr);
  EXPECT_EQ(result.shader->name, "Hidden/Empty");
  EXPECT_EQ(CurrentShaderName(), "Hidden/Empty");
  EXPECT_TRUE(result.shader->subShaders.empty());
  EXPECT_TRUE(result.errors.Empty());
}

TEST(ShaderGrammarTests, SyntaxErrorsReturnNothingAndAreReportedAtTheirLine) {
  const ParseResult result = Parse("Shader \"T\" {\n SubShader { Pass { ZTest Pass } }\n}");
  EXPECT_EQ(result.shader, nullptr);
  ASSERT_EQ(result.errors.GetErrors().size(), 1u);
  EXPECT_EQ(result.errors.GetErrors().begin()->message, "Parse error: syntax error");
  EXPECT_EQ(result.errors.GetErrors().begin()->line, 2);
}

TEST(ShaderGrammarTests, StacksPastTenThousandEntriesAreMemoryExhausted) {
  std::string source = "Shader \"T\" {";
  for (int i = 0; i < 5000; ++i)
    source += " Category {";
  const ParseResult result = Parse(source);
  EXPECT_EQ(result.shader, nullptr);
  EXPECT_TRUE(result.HasMessage("Parse error: memory exhausted"));
}

TEST(ShaderGrammarTests, StateCommandsStoreLiteralsAndPropertyReferences) {
  const ParseResult result = ParsePass(
      "Name \"base\" ZTest On ZWrite [_ZWrite] Cull [_Cull] AlphaTest Greater 0.5 AlphaTest Off "
      "Blend SrcAlpha OneMinusSrcAlpha ColorMask RGB Offset -1, [_Units] Lighting On SeparateSpecular On "
      "ColorMaterial AmbientAndDiffuse BlendOp Max, [_Op] LOD 3.9 GpuProgramID 7 Color [_Tint]");
  ASSERT_NE(result.shader, nullptr);
  const ParserState& state = result.Pass().state;
  EXPECT_EQ(state.name, "BASE");
  EXPECT_EQ(state.zTest, ValueRef::Literal(4));
  EXPECT_EQ(state.zWrite, ValueRef::Property(Id("_ZWrite")));
  EXPECT_EQ(state.cull, ValueRef::Property(Id("_Cull")));
  EXPECT_EQ(state.alphaTestFunc, ValueRef::Literal(0));
  EXPECT_EQ(state.alphaTestRef, ValueRef::Literal(0.5f));  // Off keeps the reference
  EXPECT_EQ(state.blendSrc, ValueRef::Literal(5));
  EXPECT_EQ(state.blendSrcAlpha, ValueRef::Literal(5));
  EXPECT_EQ(state.blendDst, ValueRef::Literal(10));
  EXPECT_EQ(state.blendDstAlpha, ValueRef::Literal(10));
  EXPECT_EQ(state.colorMask, ValueRef::Literal(14));
  EXPECT_EQ(state.offsetFactor, ValueRef::Literal(-1));
  EXPECT_EQ(state.offsetUnits, ValueRef::Property(Id("_Units")));
  EXPECT_TRUE(state.lighting);
  EXPECT_TRUE(state.separateSpecular);
  EXPECT_EQ(state.colorMaterial, 2);
  EXPECT_EQ(state.blendOp, ValueRef::Literal(4));
  EXPECT_EQ(state.blendOpAlpha, ValueRef::Property(Id("_Op")));
  EXPECT_EQ(state.lod, 3);
  EXPECT_EQ(state.gpuProgramID, 7);
  EXPECT_EQ(state.color, ColorRef::Property(Id("_Tint")));
}

TEST(ShaderGrammarTests, APassWithoutStateTakesTheDefaults) {
  const ParseResult result = ParsePass("");
  ASSERT_NE(result.shader, nullptr);
  const ParserState& state = result.Pass().state;
  EXPECT_EQ(state.zTest, ValueRef::Literal(4));
  EXPECT_EQ(state.zWrite, ValueRef::Literal(1));
  EXPECT_EQ(state.cull, ValueRef::Literal(2));
  EXPECT_EQ(state.blendSrc, ValueRef::Literal(1));
  EXPECT_EQ(state.blendDst, ValueRef::Literal(0));
  EXPECT_EQ(state.colorMask, ValueRef::Literal(15));
  EXPECT_EQ(state.fogMode, -1);
  EXPECT_EQ(state.fogStart, ValueRef::Property(Id("orvex_FogStart")));
  EXPECT_EQ(state.fogColor.colorPropertyID, Id("orvex_FogColor"));
  EXPECT_EQ(state.stencilOps[kStencilComp], ValueRef::Literal(8));
  EXPECT_EQ(state.stencilReadMask, ValueRef::Literal(255));
  EXPECT_EQ(state.gpuProgramID, -1);
}

TEST(ShaderGrammarTests, ScopesInheritAndBlocksCopyOnlyTheirFields) {
  const ParseResult result = Parse(
      "Shader \"T\" { Category { Cull Off SubShader { Tags { \"Queue\"=\"Geometry\" } LOD 200 "
      "Material { Shininess 0.5 } Pass { Material { Diffuse (1,0,0) } Fog { Mode Off } "
      "Stencil { Ref 2 CompFront Less PassBack Replace } } ZWrite Off Pass { } } } }");
  ASSERT_NE(result.shader, nullptr);
  const ParserState& first = result.Pass(0, 0).state;
  EXPECT_EQ(first.cull, ValueRef::Literal(0));
  EXPECT_EQ(first.shininess, ValueRef::Literal(0.5f));  // inherited into the pass's Material block
  EXPECT_EQ(first.diffuse, ColorRef::Literal(1, 0, 0, 1));
  EXPECT_EQ(first.ambient, ColorRef::Literal(0, 0, 0, 1));
  EXPECT_EQ(first.fogMode, 0);
  EXPECT_EQ(first.fogStart, ValueRef::Property(Id("orvex_FogStart")));
  EXPECT_EQ(first.stencilRef, ValueRef::Literal(2));
  EXPECT_EQ(first.stencilOpsFront[kStencilComp], ValueRef::Literal(2));
  EXPECT_EQ(first.stencilOpsBack[kStencilPass], ValueRef::Literal(2));
  EXPECT_EQ(first.stencilOps[kStencilComp], ValueRef::Literal(8));
  EXPECT_EQ(first.zWrite, ValueRef::Literal(1));

  const ParserState& second = result.Pass(0, 1).state;
  EXPECT_EQ(second.zWrite, ValueRef::Literal(0));  // set between the passes, for the passes after it
  EXPECT_EQ(second.fogMode, -1);
  EXPECT_EQ(second.diffuse, ColorRef::Literal(0, 0, 0, 1));

  const ParserSubShader& subShader = *result.shader->subShaders[0];
  EXPECT_EQ(subShader.lod, 200);
  EXPECT_EQ(subShader.tags.at(TagNameToID("QUEUE")), TagNameToID("geometry"));
}

TEST(ShaderGrammarTests, ColoursTakeComponentsOrOneProperty) {
  const ParseResult result = ParsePass("Color (1, [_G], 0.5) Material { Emission [_E] }");
  ASSERT_NE(result.shader, nullptr);
  const ParserState& state = result.Pass().state;
  EXPECT_EQ(state.color.colorPropertyID, -1);
  EXPECT_EQ(state.color.components[1], ValueRef::Property(Id("_G")));
  EXPECT_EQ(state.color.components[3], ValueRef::Literal(1));
  EXPECT_EQ(state.emission, ColorRef::Property(Id("_E")));
}

TEST(ShaderGrammarTests, CombinersPackIntoWords) {
  struct Case {
    const char* combine;
    uint32_t color;
    uint32_t alpha;
  };
  const Case cases[] = {
      {"texture * primary Double", 0x02010103, 0x02010103},
      {"previous + texture", 0x01000201, 0x01000201},
      {"texture + - primary", 0x01010303, 0x01010303},
      {"texture - One - constant Quad", 0x0401040A, 0x0401040A},
      {"texture lerp(constant alpha) previous", 0x01018600, 0x01018600},
      {"texture * previous + primary", 0x0101A003, 0x0101A003},
      {"texture * previous + - primary", 0x0101C003, 0x0101C003},
      {"texture * previous - primary", 0x0101E003, 0x0101E003},
      {"texture dot3 primary", 0x01010603, 0x01010603},
      {"texture, previous * texture", 0x01010000, 0x01040105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combine);
    const ParseResult result = ParsePass(std::string("SetTexture [_MainTex] { combine ") + c.combine + " }");
    ASSERT_NE(result.shader, nullptr);
    const ParserTextureStage& stage = result.Pass().textureStages.at(0);
    EXPECT_EQ(stage.colorCombiner, c.color);
    EXPECT_EQ(stage.alphaCombiner, c.alpha);
    EXPECT_EQ(stage.textureID, Id("_MainTex"));
  }
}

TEST(ShaderGrammarTests, TextureStagesKeepTheirDefaultsAndConstantColour) {
  const ParseResult result =
      ParsePass("SetTexture [_A] SetTexture [_B] { constantColor (1,1,1,1) matrix [_M] }");
  ASSERT_NE(result.shader, nullptr);
  const auto& stages = result.Pass().textureStages;
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[0].colorCombiner, 0x01010000u);
  EXPECT_EQ(stages[0].alphaCombiner, 0x01050004u);
  EXPECT_FALSE(stages[0].hasConstantColor);
  EXPECT_TRUE(stages[1].hasConstantColor);
  EXPECT_EQ(stages[1].constantColor, ColorRef::Literal(1, 1, 1, 1));
  EXPECT_EQ(stages[1].matrixID, Id("_M"));
}

TEST(ShaderGrammarTests, ProgramsFillTheirKindsSlot) {
  const ParseResult result = ParsePass(
      "Program \"fp\" { SubProgram { \"first\" } }\n"
      "Program \"fp\" { SubProgram { \"second\" } }\n"
      "Program \"xp\" { SubProgram { \"dropped\" } }\n"
      "Program \"vp\" { SubProgram { \"vertex\" } }");
  ASSERT_NE(result.shader, nullptr);
  EXPECT_TRUE(result.HasMessage("Shader program of type 'fp' already exists"));
  EXPECT_TRUE(result.HasMessage("Shader program had errors"));
  const ParserPass& pass = result.Pass();
  ASSERT_NE(pass.programs[kProgramFragment], nullptr);
  EXPECT_EQ(pass.programs[kProgramFragment]->subPrograms.at(0)->m_Source, "second");
  EXPECT_EQ(pass.programs[kProgramVertex]->subPrograms.at(0)->m_Source, "vertex");
  EXPECT_EQ(pass.programs[kProgramGeometry], nullptr);
}

TEST(ShaderGrammarTests, SubProgramsForOtherPlatformsLeaveNoTrace) {
  const std::string body =
      "Program \"vp\" {"
      " SubProgram \"opengl gles \" { Keywords { \"POINT\" } \"a\" }"
      " SubProgram \"glesdesktop \" { Keywords { \"SPOT\" } Vector 0 [_X] SetTexture 0 [_T] 2D \"b\" }"
      " SubProgram \"gles3 \" { \"c\" }"
      " SubProgram { \"d\" } }";
  struct Case {
    int renderer;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {8, {"a", "d"}}, {11, {"a", "b", "c", "d"}}, {16, {"a", "b", "c", "d"}}, {10, {"b", "d"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer);
    const ParseResult result = ParsePass(body, c.renderer);
    ASSERT_NE(result.shader, nullptr);
    std::vector<std::string> kept;
    for (const auto& sub : result.Pass().programs[kProgramVertex]->subPrograms)
      kept.push_back(sub->m_Source);
    EXPECT_EQ(kept, c.kept);
    EXPECT_TRUE(result.errors.Empty());
  }
  EXPECT_TRUE(IsSubProgramExcluded(8, "glesdesktop "));
  EXPECT_FALSE(IsSubProgramExcluded(8, nullptr));
  EXPECT_FALSE(IsSubProgramExcluded(11, "d3d9"));
}

TEST(ShaderGrammarTests, SubProgramStatementsFillTheRecord) {
  const ParseResult result = ParsePass(
      "Program \"fp\" { SubProgram \"gles \" {"
      " Keywords { \"DIRECTIONAL\" \"LIGHTMAP_ON\" }"
      " Bind \"vertex\" Vertex Bind \"tangent\" ATTR2 Bind \"foo\" Normal"
      " Float 3.9 [_F] Vector 1 [_V] Vector 2 [_V3] 3 ScalarInt 4 [_I] VectorHalf 5 [_H] 2"
      " Matrix 0 [_M] MatrixHalf 4 [_MH] 3"
      " ConstBuffer \"CB0\" 20 Vector 0 [_InCB] Matrix 16 [_MInCB] ConstBuffer \"CB1\" 32 Float 0 [_InCB1]"
      " BindCB \"CB0\" 1 SetBuffer 2 [_Buf]"
      " SetTexture 3 [_T3] Cube 5 SetTexture [_A] 2D SetTexture [_B] 2D"
      " \"program text\" } }");
  ASSERT_NE(result.shader, nullptr) << (result.errors.Empty() ? ""
                                                              : result.errors.GetErrors().begin()->message);
  const ParserSubProgram& sub = *result.Pass().programs[kProgramFragment]->subPrograms.at(0);
  EXPECT_EQ(sub.m_Source, "program text");
  EXPECT_EQ(sub.m_Keywords[0],
            (1u << ShaderKeywords::Create("DIRECTIONAL")) | (1u << ShaderKeywords::Create("LIGHTMAP_ON")));
  EXPECT_EQ(sub.m_Bindings.sourceOfTarget[1], 0);
  EXPECT_EQ(sub.m_Bindings.sourceOfTarget[15], 5);
  EXPECT_EQ(sub.m_Bindings.sourceOfTarget[3], -1);  // unknown names bind as -1, unchecked
  ASSERT_EQ(sub.m_ValueParams.size(), 5u);
  EXPECT_EQ(sub.m_ValueParams[0].index, 3);
  EXPECT_EQ(sub.m_ValueParams[0].componentCount, 1);
  EXPECT_EQ(sub.m_ValueParams[1].componentCount, 4);
  EXPECT_EQ(sub.m_ValueParams[2].componentCount, 3);
  EXPECT_EQ(sub.m_ValueParams[3].type, 1);
  EXPECT_EQ(sub.m_ValueParams[4].type, 3);
  EXPECT_EQ(sub.m_ValueParams[4].componentCount, 2);
  ASSERT_EQ(sub.m_MatrixParams.size(), 2u);
  EXPECT_EQ(sub.m_MatrixParams[0].rowCount, 4);
  EXPECT_EQ(sub.m_MatrixParams[1].type, 3);
  EXPECT_EQ(sub.m_MatrixParams[1].rowCount, 3);
  ASSERT_EQ(sub.m_ConstantBuffers.size(), 2u);
  EXPECT_EQ(sub.m_ConstantBuffers[0].size, 20);
  EXPECT_EQ(sub.m_ConstantBuffers[0].valueParams.at(0).name, "_InCB");
  EXPECT_EQ(sub.m_ConstantBuffers[0].matrixParams.at(0).name, "_MInCB");
  EXPECT_EQ(sub.m_ConstantBuffers[1].valueParams.at(0).name, "_InCB1");
  EXPECT_EQ(sub.m_ConstantBufferBindings.at(0).index, 1);
  EXPECT_EQ(sub.m_BufferParams.at(0).name, "_Buf");
  ASSERT_EQ(sub.m_TextureParams.size(), 3u);
  EXPECT_EQ(sub.m_TextureParams[0].unit, 3);
  EXPECT_EQ(sub.m_TextureParams[0].samplerUnit, 5);
  EXPECT_EQ(sub.m_TextureParams[0].dimension, 4);
  EXPECT_EQ(sub.m_TextureParams[1].unit, 1);  // no index: the number of textures before it
  EXPECT_EQ(sub.m_TextureParams[2].samplerUnit, 2);
}

TEST(ShaderGrammarTests, PropertiesAreDeclaredWithTheirDefaults) {
  const ParseResult result = Parse(
      "Shader \"T\" { Properties {"
      " [HideInInspector] [hideininspector] _C (\"c\", Color) = (1, 0, 0)"
      " [PerRendererData] [Toggle] _F (\"f\", Float) = 2"
      " _I (\"i\", Int) = (1, 2, 3, 4)"
      " _R (\"r\", Range(2, 0)) = 5"
      " _MainTex (\"t\", Rect) = \"white\" { TexGen EyeLinear Matrix [_TexMatrix] Cube LightmapMode }"
      " _Plain (\"p\", Cube) = \"\" {}"
      " } }");
  ASSERT_NE(result.shader, nullptr);
  const auto& p = result.shader->properties;
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].type, ParserProperty::kColor);
  EXPECT_EQ(p[0].flags, 1u);
  EXPECT_TRUE(p[0].attributes.empty());
  EXPECT_EQ(p[0].value, (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(p[1].type, ParserProperty::kFloat);
  EXPECT_EQ(p[1].flags, 2u);
  EXPECT_EQ(p[1].attributes, std::vector<std::string>{"Toggle"});
  EXPECT_EQ(p[2].type, ParserProperty::kVector);
  EXPECT_EQ(p[3].value, (std::array<float, 4>{5, 2, 0, 0}));
  EXPECT_EQ(p[4].type, ParserProperty::kTexture);
  EXPECT_EQ(p[4].textureDimension, 2);  // the declared dimension wins over the options'
  EXPECT_EQ(p[4].texGenMode, 3);
  EXPECT_EQ(p[4].textureMatrixName, "_TexMatrix");
  EXPECT_EQ(p[4].defaultTextureName, "white");
  EXPECT_EQ(p[5].textureDimension, 4);
  EXPECT_EQ(p[5].texGenMode, 0);
}

// Without its braces a texture property leaves the lexer in the texture-stage context, where the next
// property's Color is a plain identifier.
TEST(ShaderGrammarTests, ATexturePropertyWithoutBracesBreaksTheNextProperty) {
  const ParseResult broken =
      Parse("Shader \"T\" { Properties { _A (\"a\", 2D) = \"white\" _C (\"c\", Color) = (1,1,1,1) } }");
  EXPECT_EQ(broken.shader, nullptr);
  EXPECT_TRUE(broken.HasMessage("Parse error: syntax error"));
  const ParseResult fine =
      Parse("Shader \"T\" { Properties { _A (\"a\", 2D) = \"white\" {} _C (\"c\", Color) = (1,1,1,1) } }");
  EXPECT_NE(fine.shader, nullptr);
}

TEST(ShaderGrammarTests, FallbacksDependenciesAndSpecialPasses) {
  const ParseResult result = Parse(
      "Shader \"T\" { SubShader { UsePass \"Other/Shader/BASE\" GrabPass { Name \"grab\" Tags { A=B } "
      "\"_Grab\" }"
      " Pass { } } Fallback \"Diffuse\", 2 Dependency \"Base\" = \"Other\" CustomEditor \"Ed\" }");
  ASSERT_NE(result.shader, nullptr);
  EXPECT_EQ(result.shader->fallback, "Diffuse");
  EXPECT_FALSE(result.shader->fallbackOff);
  EXPECT_EQ(result.shader->customEditor, "Ed");
  EXPECT_EQ(result.shader->dependencies.at(0), (std::pair<std::string, std::string>{"Base", "Other"}));
  const auto& passes = result.shader->subShaders[0]->passes;
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(static_cast<const ParserUsePass&>(*passes[0]).name, "Other/Shader/BASE");
  const auto& grab = static_cast<const ParserGrabPass&>(*passes[1]);
  EXPECT_EQ(grab.name, "GRAB");
  EXPECT_EQ(grab.textureName, "_Grab");
  EXPECT_EQ(grab.tags.at(TagNameToID("a")), TagNameToID("B"));

  const ParseResult off = Parse("Shader \"T\" { Fallback Off }");
  ASSERT_NE(off.shader, nullptr);
  EXPECT_TRUE(off.shader->fallbackOff);
  EXPECT_TRUE(off.shader->fallback.empty());
}

TEST(ShaderGrammarTests, BindChannelsValidatesAndMerges) {
  const ParseResult result = ParsePass(
      "BindChannels { Bind \"Vertex\", vertex Bind \"normal\", texcoord0 Bind \"tangent\", texcoord2 }"
      " BindChannels { Bind \"color\", color0 Bind \"texcoord1\", texcoord2 Bind \"foo\", ATTR3 }");
  ASSERT_NE(result.shader, nullptr);
  EXPECT_TRUE(result.HasMessage("Invalid channel binding (1 to 5)"));
  const ParserChannelBindings& channels = result.Pass().state.channels;
  EXPECT_EQ(channels.sourceOfTarget[1], 0);
  EXPECT_EQ(channels.sourceOfTarget[5], -1);
  EXPECT_EQ(channels.sourceOfTarget[2], 2);
  EXPECT_EQ(channels.sourceOfTarget[7], 4);  // the later block wins
  // A binding of an unknown source is valid for a generic attribute but carries nothing into the pass.
  EXPECT_EQ(channels.targetMask, (1u << 1) | (1u << 2) | (1u << 7));
  EXPECT_EQ(channels.sourceMask, (1u << 0) | (1u << 2) | (1u << 4) | (1u << 5));
}

TEST(ShaderGrammarTests, KeywordsIgnoreLetterCase) {
  const ParseResult lower = Parse("shader \"T\" { subshader { pass { ztest always cull front } } }");
  const ParseResult upper = Parse("SHADER \"T\" { SUBSHADER { PASS { ZTEST ALWAYS CULL FRONT } } }");
  ASSERT_NE(lower.shader, nullptr);
  ASSERT_NE(upper.shader, nullptr);
  EXPECT_EQ(lower.Pass().state.zTest, upper.Pass().state.zTest);
  EXPECT_EQ(lower.Pass().state.cull, ValueRef::Literal(1));
}

}  // namespace
}  // namespace ShaderKit
