#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/ShaderKeywords.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/ShaderNameAliases.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"
#include "Tests/Runtime/Shaders/ShaderKit/ShaderKitTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace ShaderKit {
namespace {

constexpr int kNullRenderer = kRendererNull;

int Id(const char* name) {
  return FastPropertyName().Init(name);
}

BuiltShader Build(const std::string& text) {
  TableLookup lookup;
  return BuildShader(text, lookup, kNullRenderer);
}

TEST(RenderQueueTests, NamesWithOffsetsOnly) {
  struct Case {
    const char* text;
    bool parses;
    int queue;
  };
  const Case cases[] = {{"Geometry+1", true, 2001},
                        {"transparent-100", true, 2900},
                        {"Overlay", true, 4000},
                        {"AlphaTest 5", true, 2455},
                        {"geometry-1", true, 1999},
                        {"Background", true, 1000},
                        {"GeometryX", false, -7},
                        {"2500", false, -7},
                        {"", false, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int queue = -7;
    EXPECT_EQ(ParseRenderQueue(c.text, queue), c.parses);
    EXPECT_EQ(queue, c.queue);
  }
}

TEST(ShaderBuildTests, ASubShaderWhoseUsePassHasNoSlashIsDropped) {
  LogCapture log;
  const BuiltShader built = Build("Shader \"T\" { SubShader { UsePass \"NoSlash\" } }");
  EXPECT_EQ(built.shader, nullptr);
  ASSERT_NE(built.parsed, nullptr);
  EXPECT_TRUE(built.HasMessage("UsePass: unable to separate shader/passname part in 'NoSlash'"));
  EXPECT_TRUE(built.HasMessage("No subshaders can run on this graphics card"));

  const BuiltShader quiet = Build("Shader \"T\" { SubShader { UsePass \"/BASE\" } Fallback Off }");
  EXPECT_EQ(quiet.shader, nullptr);
  EXPECT_TRUE(quiet.HasMessage("UsePass: unable to separate shader/passname part in '/BASE'"));
  EXPECT_FALSE(quiet.HasMessage("No subshaders can run on this graphics card"));
}

TEST(ShaderBuildTests, UsePassSharesTheNamedPassesOfTheFirstSubShader) {
  TableLookup lookup;
  BuiltShader base = BuildShader(
      "Shader \"Base\" { SubShader { Pass { Name \"Shared\" } Pass { Name \"Other\" } Pass { Name \"Shared\" "
      "} } }",
      lookup, kNullRenderer);
  ASSERT_NE(base.shader, nullptr);
  lookup.shaders["Folder/Base"] = base.shader.get();
  const BuiltShader user = BuildShader(
      "Shader \"User\" { SubShader { UsePass \"Folder/Base/SHARED\" Pass { } } SubShader { UsePass "
      "\"Folder/Base/NONE\" } }",
      lookup, kNullRenderer);
  ASSERT_NE(user.shader, nullptr);
  ASSERT_EQ(user.shader->GetSubShaderCount(), 1);  // the sub-shader whose UsePass found nothing is dropped
  const SubShader& subShader = user.shader->GetSubShader(0);
  ASSERT_EQ(subShader.GetPassCount(), 3);
  EXPECT_EQ(subShader.GetPass(0), base.shader->GetSubShader(0).GetPass(0));
  EXPECT_EQ(subShader.GetPass(1), base.shader->GetSubShader(0).GetPass(2));
  EXPECT_EQ(subShader.GetPass(0)->GetRefCount(), 2);
}

TEST(ShaderBuildTests, FallbacksAppendCopiesAndRefuseTheShadersOwnName) {
  TableLookup lookup;
  BuiltShader fallback =
      BuildShader("Shader \"Fallback\" { SubShader { LOD 100 Pass { } } }", lookup, kNullRenderer);
  lookup.shaders["Fallback"] = fallback.shader.get();
  const BuiltShader shader = BuildShader(
      "Shader \"T\" { SubShader { LOD 300 Pass { } } Fallback \"Fallback\" }", lookup, kNullRenderer);
  ASSERT_NE(shader.shader, nullptr);
  ASSERT_EQ(shader.shader->GetSubShaderCount(), 2);
  EXPECT_EQ(shader.shader->GetSubShader(1).lod, 100);
  EXPECT_EQ(shader.shader->GetSubShader(1).GetPass(0), fallback.shader->GetSubShader(0).GetPass(0));

  LogCapture log;
  const BuiltShader self =
      BuildShader("Shader \"T\" { SubShader { Pass { } } Fallback \"T\" Dependency \"D\" = \"Gone\" }",
                  lookup, kNullRenderer);
  ASSERT_NE(self.shader, nullptr);
  EXPECT_TRUE(self.HasMessage("can't fallback to the same shader name 'T'"));
  EXPECT_TRUE(self.shader->fallbackName.empty());
  EXPECT_TRUE(log.Contains("Shader 'T': dependency 'D' shader 'Gone' not found"));
  const BuiltShader missing =
      BuildShader("Shader \"M\" { SubShader { Pass { } } Fallback \"Nowhere\" }", lookup, kNullRenderer);
  EXPECT_TRUE(log.Contains("Shader 'M': fallback shader 'Nowhere' not found"));
}

TEST(ShaderBuildTests, PropertiesBecomeTheDefaultSheet) {
  const BuiltShader built = Build(
      "Shader \"T\" { Properties { _C (\"c\", Color) = (1,0.5,0,1) _F (\"f\", Range(0,2)) = 1.5 "
      "_V (\"v\", Vector) = (1,2,3,4) } SubShader { Pass { } } }");
  ASSERT_NE(built.shader, nullptr);
  const PropertySheet& sheet = *built.shader->GetDefaultProperties();
  EXPECT_TRUE(sheet.IsColorProperty(Id("_C")));
  EXPECT_FALSE(sheet.IsColorProperty(Id("_V")));
  EXPECT_EQ(sheet.FindVector(Id("_C"))[1], 0.5f);
  EXPECT_EQ(*sheet.FindFloat(Id("_F")), 1.5f);
}

TEST(ShaderBuildTests, PropertyUsesCountOncePerPassAndOncePerSubShader) {
  const BuiltShader built = Build(
      "Shader \"T\" { SubShader { Pass { AlphaTest Greater [_Cut] Color ([_R], [_R], 1, 1) SetTexture [_Tex] "
      "{ Matrix [_M] } } Pass { AlphaTest Greater [_Cut] Material { Diffuse [_D] } } } }");
  ASSERT_NE(built.shader, nullptr);
  const SubShader& subShader = built.shader->GetSubShader(0);
  EXPECT_EQ(subShader.usedProperties,
            (std::vector<int>{Id("_Cut"), Id("_R"), Id("_Tex"), Id("_M"), Id("_D")}));
  // _Cut 4 + _R 4 (once) + _Tex 80 + _M 64; the second pass _Cut 4 + _D 16.
  EXPECT_EQ(subShader.GetPass(0)->GetPropertyUses().totalSize, 152);
  EXPECT_EQ(subShader.GetPass(1)->GetPropertyUses().totalSize, 20);
}

TEST(SubShaderTests, LevelOfDetailPicksTheFirstEligibleSubShader) {
  const BuiltShader built = Build(
      "Shader \"T\" { SubShader { LOD 600 Pass { } } SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass "
      "{ } } }");
  ASSERT_NE(built.shader, nullptr);
  RuntimeShader& shader = *built.shader;
  shader.SetMaximumLOD(200);
  shader.ChooseActiveSubShader();
  EXPECT_EQ(shader.GetActiveSubShaderIndex(), 2);
  shader.SetMaximumLOD(50);
  shader.ChooseActiveSubShader();
  EXPECT_EQ(shader.GetActiveSubShaderIndex(), 0);
}

TEST(SubShaderTests, TagsGiveQueuesRenderPathsAndShadowPasses) {
  LogCapture log;
  const BuiltShader built = Build(
      "Shader \"T\" {"
      " SubShader { Tags { \"Queue\"=\"Geometry+1\" \"IgnoreProjector\"=\"True\" } Pass { } Pass { } }"
      " SubShader { Tags { \"Queue\"=\"2500\" \"ForceNoShadowCasting\"=\"TRUE\" }"
      "   Pass { Tags { \"LightMode\"=\"ForwardBase\" } } Pass { } Pass { Tags { "
      "\"LightMode\"=\"shadowcaster\" } } }"
      " SubShader { Pass { Tags { \"LightMode\"=\"Deferred\" } } Pass { Lighting On } } }");
  ASSERT_NE(built.shader, nullptr);
  RuntimeShader& shader = *built.shader;
  shader.ChooseActiveSubShader();
  EXPECT_EQ(shader.GetQueue(), 2001);
  EXPECT_TRUE(shader.IgnoresProjector());
  const SubShader& first = shader.GetSubShader(0);
  const SubShader& second = shader.GetSubShader(1);
  const SubShader& third = shader.GetSubShader(2);
  EXPECT_EQ(first.renderPathMask, 5u);
  EXPECT_EQ(second.renderPathMask, 4u);
  EXPECT_EQ(second.queue, -1);
  EXPECT_TRUE(log.Contains("Undefined Queue: '2500'"));
  EXPECT_FALSE(second.castsShadows);
  EXPECT_EQ(second.shadowCasterPass, 2);
  EXPECT_TRUE(log.Contains("Invalid lightMode: Deferred"));
  EXPECT_EQ(third.renderPathMask, 1u);  // the invalid mode counts as ALWAYS, the lit pass as VERTEX
  EXPECT_EQ(shader.GetSubShaderQueue(0), 2001);
}

// A pass whose blending the device lacks: without fixed function it is removed (the shadow caster stays
// and asks for the default pass); with fixed function the whole sub-shader is rejected as it is.
TEST(SubShaderTests, UnsupportedPassesDependOnFixedFunction) {
  ScopedDeviceCaps caps;
  GetDeviceCaps().hasBlendMinMax = false;
  const std::string text =
      "Shader \"T\" { SubShader { Pass { Name \"BASE\" Tags { \"LightMode\"=\"ForwardBase\" } BlendOp Max }"
      " Pass { Tags { \"LightMode\"=\"ShadowCaster\" } } } Fallback Off }";
  for (bool fixedFunction : {false, true}) {
    SCOPED_TRACE(fixedFunction);
    GetDeviceCaps().hasFixedFunction = fixedFunction;
    LogCapture log;
    TableLookup lookup;
    ShaderErrors errors;
    const auto parsed = ParseShaderSource(text.data(), text.size(), kNullRenderer, errors);
    ASSERT_NE(parsed, nullptr);
    const std::unique_ptr<RuntimeShader> built(BuildRuntimeShader(*parsed, lookup, errors));
    if (fixedFunction) {
      EXPECT_EQ(built->GetSubShaderCount(), 0);
      EXPECT_FALSE(log.Contains("removed"));
    } else {
      ASSERT_EQ(built->GetSubShaderCount(), 1);
      const SubShader& subShader = built->GetSubShader(0);
      EXPECT_TRUE(log.Contains("WARNING: Shader Unsupported: 'T' - Pass 'BASE' removed."));
      ASSERT_EQ(subShader.GetPassCount(), 1);
      EXPECT_TRUE(subShader.needsDefaultPass);
    }
  }
}

TEST(PassStateTests, PropertyValuesAreTruncatedAndClamped) {
  PropertySheet sheet;
  const int blend = Id("_Blend"), write = Id("_ZWriteValue"), nan = Id("_NaN");
  PassState state;
  state.blendSrc = ValueRef::Property(blend);
  state.blendDst = ValueRef::Literal(-3);
  state.zWrite = ValueRef::Property(write);
  state.zTest = ValueRef::Property(nan);
  sheet.SetFloat(blend, 12.7f);
  sheet.SetFloat(write, 0.5f);
  sheet.SetFloat(nan, std::numeric_limits<float>::quiet_NaN());
  const BlendStateDesc blendDesc = state.BuildBlendDesc(&sheet);
  EXPECT_EQ(blendDesc.srcBlend, 10);
  EXPECT_EQ(blendDesc.dstBlend, 0);
  const DepthStateDesc depth = state.BuildDepthDesc(&sheet);
  EXPECT_TRUE(depth.depthWrite);
  EXPECT_EQ(depth.depthFunc, 0);  // NaN saturates to the lowest value, clamped to 0
}

TEST(PassStateTests, StencilGroupsFollowTheCullMode) {
  PassState state;
  state.stencilOps = {ValueRef::Literal(3), ValueRef::Literal(2), ValueRef::Literal(0), ValueRef::Literal(0)};
  state.stencilOpsFront = {ValueRef::Literal(5), ValueRef::Literal(1), ValueRef::Literal(0),
                           ValueRef::Literal(0)};
  StencilStateDesc frontCulled = state.BuildStencilDesc(nullptr, kCullFront);
  EXPECT_EQ(frontCulled.stencilEnable, 1);
  EXPECT_EQ(frontCulled.stencilFuncBack, 3);
  EXPECT_EQ(frontCulled.stencilPassOpBack, 2);
  EXPECT_EQ(frontCulled.stencilFuncFront, 5);
  const StencilStateDesc none = PassState().BuildStencilDesc(nullptr, kCullBack);
  PassState masksOnly;
  masksOnly.stencilReadMask = ValueRef::Literal(7);
  const StencilStateDesc masks = masksOnly.BuildStencilDesc(nullptr, kCullBack);
  EXPECT_EQ(masks.stencilEnable, 0);
  EXPECT_EQ(masks.readMask, 255);
  EXPECT_EQ(none.stencilEnable, 0);
}

TEST(PassStateTests, BlendSupportFollowsTheCapabilities) {
  ScopedDeviceCaps caps;
  struct Case {
    const char* blend;
    bool DeviceCaps::*flag;
  };
  const Case cases[] = {{"Blend SrcColor Zero", &DeviceCaps::hasBlendSquare},
                        {"Blend One Zero, SrcAlpha Zero", &DeviceCaps::hasSeparateAlphaBlend},
                        {"BlendOp RevSub", &DeviceCaps::hasBlendSub},
                        {"BlendOp Min", &DeviceCaps::hasBlendMinMax},
                        {"BlendOp LogicalXor", &DeviceCaps::hasBlendLogicOps}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blend);
    for (bool supported : {false, true}) {
      GetDeviceCaps().*c.flag = supported;
      const BuiltShader built =
          Build(std::string("Shader \"T\" { SubShader { Pass { ") + c.blend + " } } Fallback Off }");
      EXPECT_EQ(built.shader != nullptr, supported);
    }
  }
}

TEST(ProgramTests, VariantsAreChosenByScoreOncePerKeywordSet) {
  const KeywordMask a = KeywordMask{1} << ShaderKeywords::Create("VARIANT_A");
  const KeywordMask b = KeywordMask{1} << ShaderKeywords::Create("VARIANT_B");
  const KeywordMask c = KeywordMask{1} << ShaderKeywords::Create("VARIANT_C");
  const KeywordMask d = KeywordMask{1} << ShaderKeywords::Create("VARIANT_D");
  const BuiltShader built = Build(
      "Shader \"T\" { SubShader { Pass { Program \"vp\" {"
      " SubProgram { \"none\" }"
      " SubProgram { Keywords { \"VARIANT_A\" } \"a\" }"
      " SubProgram { Keywords { \"VARIANT_A\" \"VARIANT_B\" } \"ab\" }"
      " SubProgram { Keywords { \"VARIANT_A\" \"VARIANT_C\" \"VARIANT_D\" } \"acd\" } } } } }");
  ASSERT_NE(built.shader, nullptr);
  Program& program = *built.shader->GetSubShader(0).GetPass(0)->GetState().GetProgram(kProgramVertex);
  const auto& variants = program.GetSubPrograms();
  ASSERT_EQ(variants.size(), 4u);
  struct Case {
    KeywordMask enabled;
    size_t expected;
  };
  const Case cases[] = {{a, 1}, {0, 0}, {a | b, 2}, {a | b | c, 2}, {a | c | d, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(program.GetMatchingSubProgram(c.enabled), variants[c.expected]);
  EXPECT_EQ(program.GetSelectionCount(), 5);
  program.GetMatchingSubProgram(a);
  EXPECT_EQ(program.GetSelectionCount(), 5);
  // The cache's marker set is answered without caching.
  EXPECT_EQ(program.GetMatchingSubProgram(~KeywordMask{0}), variants[3]);
  EXPECT_EQ(program.GetSelectionCount(), 5);
}

}  // namespace
}  // namespace ShaderKit

namespace ShaderKit {
namespace {

TEST(ShaderNameAliasTests, OldNamesMapToTheirNewOnesExactly) {
  EXPECT_STREQ(LookupShaderNameAlias(" Diffuse"), "Diffuse");
  EXPECT_STREQ(LookupShaderNameAlias(" Diffuse (fast)"), "Legacy Shaders/Diffuse Fast");
  EXPECT_STREQ(LookupShaderNameAlias("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"),
               "Nature/Terrain/Diffuse");
  EXPECT_EQ(LookupShaderNameAlias("Diffuse"), nullptr);
  EXPECT_EQ(LookupShaderNameAlias(" diffuse"), nullptr);
  EXPECT_EQ(LookupShaderNameAlias(nullptr), nullptr);
}

}  // namespace
}  // namespace ShaderKit
