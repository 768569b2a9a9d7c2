#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLESCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestDevice.h"

namespace {

using RenderState = GLES20DeviceTest;

constexpr float kNoMipBias = 1e30f;

void NoAlphaTest(GLenum, GLclampf) {}

TEST_F(RenderState, AnUnchangedBlendStateIssuesNothing) {
  const BlendStateObject* opaque = Device().CreateBlendState(BlendStateDesc());
  GLCallRecorder recorder;
  Device().SetBlendState(opaque, 0.0f);
  Device().SetBlendState(opaque, 0.0f);
  EXPECT_EQ(recorder.Count("Disable", GL_BLEND), 1);
  EXPECT_EQ(recorder.Count("Disable"), 1);
  EXPECT_EQ(recorder.Count("BlendFuncSeparate"), 0);
}

TEST_F(RenderState, MinMaxEquationsNeedTheExtension) {
  GetDeviceCaps().hasBlendMinMax = false;
  BlendStateDesc additive;
  additive.srcBlend = additive.dstBlend = additive.srcBlendAlpha = additive.dstBlendAlpha = kBlendOne;
  BlendStateDesc minimum = additive;
  minimum.blendOp = kBlendOpMin;
  Device().SetBlendState(Device().CreateBlendState(additive), 0.0f);
  GLCallRecorder recorder;
  Device().SetBlendState(Device().CreateBlendState(minimum), 0.0f);
  EXPECT_EQ(recorder.Count("BlendEquationSeparate"), 0);  // the previous equations stay
  EXPECT_EQ(recorder.Count("Enable", GL_BLEND), 0);       // blending was already on
}

TEST_F(RenderState, NearZeroAlphaTestIsSkippedOnPowerVR) {
  GLCallRecorder recorder;
  recorder.Forward().AlphaFuncQCOM = &NoAlphaTest;
  GetDeviceCaps().hasAlphaTestQCOM = true;
  BlendStateDesc greater;
  greater.alphaTest = kCompareGreater;
  const BlendStateObject* state = Device().CreateBlendState(greater);
  Device().SetBlendState(state, 0.5f);
  EXPECT_EQ(recorder.Count("AlphaFuncQCOM", GL_GREATER), 1);
  EXPECT_EQ(recorder.Count("Enable", GL_ALPHA_TEST_QCOM), 1);
  Device().SetBlendState(state, 0.005f);
  EXPECT_EQ(recorder.Count("Disable", GL_ALPHA_TEST_QCOM), 1);
}

TEST_F(RenderState, ClearingADepthOnlyTargetSetsNoClearColor) {
  const GfxTextureId depthTexture = Device().CreateTextureID();
  RenderSurfaceHandle color = Device().CreateRenderColorSurface(
      depthTexture, 16, 16, 1, 0, TextureDimension::Dim2D, 1, 0);  // render-texture format 1: depth
  RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 16, 16, 1, 0, 2, 0);
  ASSERT_NE(color, nullptr);
  Device().SetRenderTargets(1, &color, depth, 0, -1);
  GLCallRecorder recorder;
  const float black[4] = {0, 0, 0, 1};
  Device().Clear(kClearColor | kClearDepth, black, 1.0f, 0);
  EXPECT_EQ(recorder.Count("ClearColor"), 0);
  EXPECT_EQ(recorder.Count("Clear", GL_DEPTH_BUFFER_BIT), 1);
  // The clear left depth writes on and the test off: that state object now applies nothing.
  DepthStateDesc writeNoTest;
  writeNoTest.depthWrite = true;
  writeNoTest.depthFunc = kCompareDisabled;
  recorder.Clear();
  Device().SetDepthState(Device().CreateDepthState(writeNoTest));
  EXPECT_TRUE(recorder.Calls().empty());
  Device().DestroyRenderSurface(color);
  Device().DestroyRenderSurface(depth);
}

TEST_F(RenderState, FrontFaceCombinesUserAndMirroredFlags) {
  GLCallRecorder recorder;
  Device().SetUserBackfaceMode(true);
  EXPECT_EQ(recorder.Count("FrontFace", GL_CCW), 1);
  Device().SetNormalizationAndBackface(0, true);
  EXPECT_EQ(recorder.Count("FrontFace", GL_CW), 1);
  Device().SetNormalizationAndBackface(0, true);
  EXPECT_EQ(recorder.Count("FrontFace"), 2);
}

TEST_F(RenderState, FixedFunctionSettersKeepTheirRanges) {
  const float white[4] = {1, 1, 1, 0.5f};
  Device().SetMaterial(white, white, white, white, 2.0f);
  Device().BeforeDrawCall(false);  // with lighting off the material is not uploaded
  Device().SetFFLighting(true, false, 0);
  Device().BeforeDrawCall(false);
  const auto& values = Device().GetBuiltinParamValues();
  EXPECT_EQ(values.GetVectorParam(kShaderVecFrontMaterialShininess).x, 128.0f);
  EXPECT_EQ(values.GetVectorParam(kShaderVecFrontMaterialDiffuse).w, 0.5f);
  EXPECT_EQ(values.GetVectorParam(kShaderVecFrontMaterialAmbient).w, 1.0f);
  Device().SetMaterial(white, white, white, white, -1.0f);
  Device().BeforeDrawCall(false);
  EXPECT_EQ(values.GetVectorParam(kShaderVecFrontMaterialShininess).x, 0.0f);
  const Vector4f before = values.GetVectorParam(kShaderVecLightColor0 + 1);
  Device().SetLight(5, VertexLightRecord{{0, 0, 0, 1}, {0, 0, 1, 0}, {9, 9, 9, 9}, 1, 0, 0, 2});
  EXPECT_EQ(values.GetVectorParam(kShaderVecLightColor0 + 1).x, before.x);
}

TEST_F(RenderState, LinearFogWithoutRangeHasNoDistanceTerms) {
  FogSettings fog;
  fog.mode = kFogLinear;
  fog.start = fog.end = 10.0f;
  fog.density = 2.0f;
  Device().EnableFog(fog);
  Device().BeforeDrawCall(false);
  const Vector4f& params = Device().GetBuiltinParamValues().GetVectorParam(kShaderVecFogParams);
  EXPECT_FLOAT_EQ(params.x, 2.0f * 1.2011224f);
  EXPECT_FLOAT_EQ(params.y, 2.0f * 1.442695f);
  EXPECT_EQ(params.z, 0.0f);
  EXPECT_EQ(params.w, 0.0f);
}

TEST_F(RenderState, TexturesBindOncePerUnit) {
  const GfxTextureId texture = Device().CreateTextureID();
  Device().SetTextureParams(texture, TextureDimension::Dim2D, FilterModeKind::Bilinear, 0, 1, false, 0);
  GLCallRecorder recorder;
  Device().SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, kNoMipBias);
  Device().SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, kNoMipBias);
  EXPECT_EQ(recorder.Count("BindTexture"), 1);
  Device().DeleteTexture(texture);
}

TEST_F(RenderState, SamplingParameters) {
  GetDeviceCaps().hasAnisoFilter = true;
  GetDeviceCaps().maxAnisoLevel = 4;
  struct Case {
    FilterModeKind filter;
    bool mipMaps;
    GLint min, mag;
  };
  const Case cases[] = {{FilterModeKind::Trilinear, false, GL_LINEAR, GL_LINEAR},
                        {FilterModeKind::Trilinear, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
                        {FilterModeKind::Point, true, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
                        {FilterModeKind::Bilinear, true, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR}};
  const GfxTextureId texture = Device().CreateTextureID();
  for (const Case& c : cases) {
    GLCallRecorder recorder;
    Device().SetTextureParams(texture, TextureDimension::Dim2D, c.filter, 1, 16, c.mipMaps, 0);
    const auto parameter = [&](GLenum name) {
      for (const GLCallRecorder::Call& call : recorder.Calls())
        if (call.name == "TexParameteri" && call.args[1] == name) return call.args[2];
      return int64_t{-1};
    };
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), c.min);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), c.mag);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(GL_TEXTURE_MAX_ANISOTROPY_EXT), 4);
  }
  Device().DeleteTexture(texture);
}

TEST_F(RenderState, DeletingATextureForgetsEveryUnitThatHeldIt) {
  const GfxTextureId texture = Device().CreateTextureID();
  const GfxTextureId other = Device().CreateTextureID();
  Device().SetTextureParams(texture, TextureDimension::Dim2D, FilterModeKind::Point, 0, 1, false, 0);
  Device().SetTextureParams(other, TextureDimension::Dim2D, FilterModeKind::Point, 0, 1, false, 0);
  Device().SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, kNoMipBias);
  Device().SetTexture(2, 3, 3, texture, TextureDimension::Dim2D, kNoMipBias);
  Device().DeleteTexture(texture);
  EXPECT_EQ(Device().GetTextureUnit(0).textureName, -1);
  EXPECT_EQ(Device().GetTextureUnit(3).textureName, -1);
  GLCallRecorder recorder;
  Device().SetTexture(2, 0, 0, other, TextureDimension::Dim2D, kNoMipBias);
  EXPECT_EQ(recorder.Count("BindTexture"), 1);
  Device().DeleteTexture(other);
}

void PluginLeavesBlendingOn(int) {
  gGL.Enable(GL_BLEND);
}

TEST_F(RenderState, PluginRenderingIsBracketedSoTheEngineReappliesItsState) {
  const BlendStateObject* opaque = Device().CreateBlendState(BlendStateDesc());
  Device().SetBlendState(opaque, 0.0f);
  GfxDevice::RegisterPluginRenderEventCallback(&PluginLeavesBlendingOn);
  Device().IssuePluginEvent(1);
  GfxDevice::ClearPluginRenderEventCallbacks();
  GLCallRecorder recorder;
  Device().SetBlendState(opaque, 0.0f);
  EXPECT_EQ(recorder.Count("Disable", GL_BLEND), 1);
}

}  // namespace
