// The OpenGL ES 3 device as the engine's start-up makes it: renderer, capabilities and the render state it
// shares with the OpenGL ES 2 device, on Mesa.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES3/GLES3Caps.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/Setup/GfxDeviceSetup.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLES3TestDevice.h"

namespace {

using GLES30Device = GLES30DeviceTest;

TEST_F(GLES30Device, StartUpMakesRenderer11WithTheDisplayAsDefaultFramebuffer) {
  EXPECT_EQ(Device().GetRenderer(), kRendererGLES30);
  EXPECT_EQ(&GetGfxDevice(), &Device());
  ASSERT_NE(Device().GetDefaultFramebuffer(), nullptr);
  EXPECT_EQ(Device().GetDefaultFramebuffer()->name, 0u);
  EXPECT_EQ(Device().GetActiveFramebuffer(), Device().GetDefaultFramebuffer());
  // The back-buffer stand-ins took the display's size.
  EXPECT_EQ(Device().GetBackBufferColorSurface()->width, kGLES3TestDisplaySize);
  const DeviceCaps& caps = GetDeviceCaps();
  EXPECT_EQ(caps.shaderCaps, 30);
  EXPECT_LE(caps.maxVertexAttribs, 11);
  EXPECT_TRUE(caps.useUniformBlocks);
  EXPECT_TRUE(caps.supports3DTextures);
  EXPECT_EQ(CreateRealGfxDevice(kRendererMetal, false), nullptr);
}

TEST_F(GLES30Device, FixedFunctionDrawsReachTheDisplay) {
  ClearTarget(0, 0, 1, 1);
  DrawFullScreenTriangle(Device(), 1, 0, 0, 1);
  EXPECT_EQ(ReadPixel(10, 10), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

TEST_F(GLES30Device, CapabilitiesFollowExtensionsAndRenderer) {
  struct Case {
    const char* renderer;
    std::vector<std::string> hidden;
    bool dxt, astc, floatTargets, halfTargets, uniformBufferSkinning, mapped, emulator;
  };
  const Case cases[] = {
      {"llvmpipe", {}, true, true, true, true, true, true, false},
      {"llvmpipe",
       {"GL_EXT_texture_compression_s3tc", "GL_EXT_texture_compression_dxt1",
        "GL_ANGLE_texture_compression_dxt5", "GL_KHR_texture_compression_astc_ldr",
        "GL_EXT_color_buffer_float"},
       false,
       false,
       false,
       true,
       true,
       true,
       false},
      {"Adreno (TM) 330", {}, true, true, true, true, false, false, false},
      {"Mali OpenGL ES Emulator", {}, true, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer);
    GLCallRecorder recorder;
    ScopedFakeGLStrings strings(recorder);
    strings.Set(GL_RENDERER, c.renderer);
    std::vector<std::string> added;
    for (const char* name : {"GL_EXT_texture_compression_s3tc", "GL_KHR_texture_compression_astc_ldr",
                             "GL_EXT_color_buffer_float", "GL_EXT_color_buffer_half_float"})
      if (std::find(c.hidden.begin(), c.hidden.end(), name) == c.hidden.end()) added.push_back(name);
    strings.EditExtensions(added, c.hidden);
    DeviceCaps& caps = GetDeviceCaps();
    InitGLES30Caps(caps);
    EXPECT_EQ(caps.supportsTextureFormat[12], c.dxt);
    EXPECT_EQ(caps.supportsTextureFormat[48], c.astc);
    EXPECT_TRUE(caps.supportsTextureFormat[34] && caps.supportsTextureFormat[47]);
    EXPECT_EQ(caps.supportsRenderTextureFormat[11], c.floatTargets);
    EXPECT_EQ(caps.supportsRenderTextureFormat[2], c.halfTargets);
    EXPECT_EQ(caps.allowUniformBufferSkinning, c.uniformBufferSkinning);
    EXPECT_EQ(caps.mapPooledBuffers, c.mapped);
    EXPECT_EQ(caps.isMaliEmulator, c.emulator);
  }
}

BlendStateDesc Blend(int src, int dst, int op) {
  BlendStateDesc desc;
  desc.srcBlend = desc.srcBlendAlpha = src;
  desc.dstBlend = desc.dstBlendAlpha = dst;
  desc.blendOp = desc.blendOpAlpha = op;
  desc.renderTargetWriteMask = 15;
  return desc;
}

TEST_F(GLES30Device, BlendStatesSendOnlyWhatChanged) {
  GLCallRecorder recorder;
  const BlendStateObject* alpha =
      Device().CreateBlendState(Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOpAdd));
  Device().SetBlendState(alpha, 0.5f);
  recorder.Clear();
  Device().SetBlendState(alpha, 0.5f);
  EXPECT_TRUE(recorder.Calls().empty());
  Device().SetBlendState(alpha, 0.25f);
  EXPECT_EQ(recorder.Count("BlendFuncSeparate"), 0);
  recorder.Clear();
  Device().SetBlendState(Device().CreateBlendState(Blend(kBlendOne, kBlendZero, kBlendOpMin)), 0.25f);
  EXPECT_EQ(recorder.Count("Disable", GL_BLEND), 1);
  EXPECT_EQ(recorder.Count("BlendEquationSeparate"), 0);
}

TEST_F(GLES30Device, TextureUnitsKeepTheirBiasAndForgetDeletedTextures) {
  const uint8_t white[4] = {255, 255, 255, 255};
  const GfxTextureId texture = CreateSolidTexture(Device(), 4, white);
  UseNoTextureStages(Device());
  Device().SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, 1.5f);
  Device().SetTexture(2, 3, 3, texture, TextureDimension::Dim2D, 2.0f);
  Device().SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, 4.0f);
  EXPECT_EQ(Device().GetTextureUnit(0).bias, 1.5f);
  Device().DeleteTexture(texture);
  EXPECT_EQ(Device().GetTextureUnit(0).textureName, -1);
  EXPECT_EQ(Device().GetTextureUnit(3).textureName, -1);
}

TEST_F(GLES30Device, ClearingADepthOnlyTargetLeavesColourAlone) {
  RenderSurfaceHandle color =
      Device().CreateRenderColorSurface(0, 8, 8, 1, 0, TextureDimension::Dim2D, 0, 0x40);
  RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 8, 8, 1, 2, 1, 0);
  Device().SetRenderTargets(1, &color, depth, 0, -1);
  GLCallRecorder recorder;
  ClearTarget(1, 0, 0, 1);
  ASSERT_EQ(recorder.Count("Clear"), 1);
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "Clear") {
      EXPECT_EQ(call.args[0], GL_DEPTH_BUFFER_BIT);
    }
  TargetBackBuffer();
  Device().DestroyRenderSurface(color);
  Device().DestroyRenderSurface(depth);
}

}  // namespace
