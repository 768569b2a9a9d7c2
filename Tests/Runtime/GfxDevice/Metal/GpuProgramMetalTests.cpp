// Metal programs from translated source: stage tags, entry points, compile reports and fog variants made
// by patching the source.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Tests/Support/LogCapture.h"

namespace {

// The shape of the translator's output, reduced to the anchors the fog patches look for.
const std::string kVertexSource =
    "metal_vs\n"
    "struct xlatMtlShaderOutput {\n  float4 gl_Position [[position]];\n};\n"
    "vertex xlatMtlShaderOutput xlatMtlMain (constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]) {\n"
    "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";
const std::string kFragmentSource =
    "metal_fs\n"
    "struct xlatMtlShaderInput {\n  float2 uv;\n};\n"
    "struct xlatMtlShaderOutput {\n  half4 _glesFragData_0 [[color(0)]];\n};\n"
    "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
    "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]) {\n"
    "  xlatMtlShaderOutput _mtl_o;\n  return _mtl_o;\n}\n";

class GpuProgramMetalTest : public ::testing::Test {
 protected:
  std::shared_ptr<const mtl::Device> gpu = std::make_shared<mtl::Device>("Recording GPU");
};

TEST_F(GpuProgramMetalTest, TheTagDecidesTheStageAndTheEntryPointTheSupport) {
  EXPECT_EQ(GpuProgramMetal::FromText(gpu, kVertexSource)->GetStage(), GpuProgramMetal::kVertex);
  std::string untagged = kFragmentSource;
  untagged.replace(0, 8, "metal_xx");
  const std::unique_ptr<GpuProgramMetal> fragment = GpuProgramMetal::FromText(gpu, untagged);
  EXPECT_EQ(fragment->GetStage(), GpuProgramMetal::kFragment);
  EXPECT_TRUE(fragment->IsSupported());
  EXPECT_EQ(fragment->GetKind(), GpuProgramMetal::kKindMetal);

  LogCapture log;
  EXPECT_FALSE(GpuProgramMetal::FromText(gpu, "metal_vs\nvertex float4 other() {}")->IsSupported());
  EXPECT_TRUE(log.Contains("Metal: Failed to get shader entry point 'xlatMtlMain'\n"));
  EXPECT_FALSE(GpuProgramMetal::FromText(gpu, "metal_vs")->IsSupported());  // nothing to compile
  EXPECT_TRUE(log.Contains("Compilation failed\nThe library source is empty\n"));
  EXPECT_EQ(GpuProgramMetal::FromSource(gpu, GpuProgramMetal::kVertex, "vertex void vs() {}", "missing"),
            nullptr);
}

TEST_F(GpuProgramMetalTest, FogPatchesAddTheRecordTheVaryingAndTheFactor) {
  std::string vertex = kVertexSource;
  ASSERT_TRUE(PatchVertexFog(vertex, 2));
  EXPECT_LT(vertex.find("struct metalFogStruct { float4 fogParams; };\nvertex xlatMtlShaderOutput"),
            vertex.find("return _mtl_o;"));
  EXPECT_NE(vertex.find("constant metalFogStruct& _mtl_fog [[buffer(6)]], constant xlatMtlShaderUniform&"),
            std::string::npos);
  EXPECT_NE(vertex.find("float4 gl_Position [[position]];\n  half fogVar;\n};"), std::string::npos);
  EXPECT_NE(vertex.find("  float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n"
                        "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\nreturn _mtl_o;"),
            std::string::npos);

  std::string fragment = kFragmentSource;
  ASSERT_TRUE(PatchFragmentFog(fragment));
  EXPECT_NE(fragment.find("[[buffer(1)]], constant xlatMtlShaderUniform&"), std::string::npos);
  EXPECT_NE(fragment.find("float2 uv;\n  half fogVar;\n};"), std::string::npos);
  EXPECT_NE(fragment.find("mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, _mtl_i.fogVar);\nreturn"),
            std::string::npos);
}

TEST_F(GpuProgramMetalTest, FogVariantsAreBuiltOnceAndFallBackToThePlainFunction) {
  const std::unique_ptr<GpuProgramMetal> program = GpuProgramMetal::FromText(gpu, kVertexSource);
  const MetalProgramFunctions& functions = program->GetFunctions(1);
  ASSERT_NE(functions.byFogMode[1], nullptr);
  EXPECT_NE(functions.byFogMode[1], functions.byFogMode[0]);
  EXPECT_EQ(program->GetFunctions(1).byFogMode[1], functions.byFogMode[1]);  // built once

  std::string noReturn = kVertexSource;
  noReturn.erase(noReturn.find("  return _mtl_o;\n"), 17);
  const std::unique_ptr<GpuProgramMetal> unpatchable = GpuProgramMetal::FromText(gpu, noReturn);
  EXPECT_EQ(unpatchable->GetFunctions(3).ForFogMode(3), unpatchable->GetFunctions(0).ForFogMode(0));
  EXPECT_TRUE(unpatchable->FogVariantFailed(3));
  EXPECT_FALSE(unpatchable->FogVariantFailed(1));
}

}  // namespace
