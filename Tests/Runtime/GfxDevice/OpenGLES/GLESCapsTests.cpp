#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GLES2Caps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLESCaps.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

using GLESCaps = GLES20DeviceTest;

TEST_F(GLESCaps, ExtensionQueryMatchesWholeNamesOnly) {
  GLCallRecorder recorder;
  ScopedFakeGLStrings strings(recorder);
  strings.Set(GL_EXTENSIONS, "GL_EXT_a GL_EXT_ab GL_OES_depth24");
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"GL_EXT_ab", true}, {"GL_EXT_a", true}, {"GL_EXT_", false},      {"GL_EXT_a GL_EXT_ab", false},
      {"", false},         {nullptr, false},   {"GL_OES_depth", false}, {"GL_OES_depth24", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "null");
    EXPECT_EQ(QueryGLExtension(c.name), c.found);
  }
}

TEST_F(GLESCaps, DriverVersionIsTheTextAfterTheVersionNumber) {
  struct Case {
    const char* version;
    const char* driverVersion;
  };
  const Case cases[] = {{"OpenGL ES 2.0", "n/a"},
                        {"OpenGL ES 2.0 Mesa 22.3.6", "Mesa 22.3.6"},
                        {"OpenGL 2.0 Mesa", "n/a"},
                        {"OpenGL ES x Mesa", "n/a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    GLCallRecorder recorder;
    ScopedFakeGLStrings strings(recorder);
    strings.Set(GL_VERSION, c.version);
    LogCapture log;
    DeviceCaps caps;
    DetectRendererAndLimits(caps);
    EXPECT_EQ(caps.driverVersionString, c.driverVersion);
    EXPECT_EQ(caps.versionString, c.version);
    EXPECT_TRUE(log.Contains(std::string("Version:  ") + c.version));
  }
}

TEST_F(GLESCaps, VendorWordsClassifyAndEveryRendererCountsAsPowerVR) {
  GLCallRecorder recorder;
  ScopedFakeGLStrings strings(recorder);
  strings.Set(GL_RENDERER, "Adreno (TM) 320");
  strings.Set(GL_EXTENSIONS, nullptr);
  LogCapture log;
  DeviceCaps caps;
  DetectRendererAndLimits(caps);
  EXPECT_TRUE(caps.isAdreno);
  EXPECT_TRUE(caps.isPowerVR);
  EXPECT_FALSE(caps.isMali);
  EXPECT_TRUE(log.Contains("glGetString(GL_EXTENSIONS) - failure"));
  EXPECT_GT(caps.maxVertexAttribs, 0);  // detection goes on without the extension string
}

TEST_F(GLESCaps, ImgMultisamplingWinsOverApple) {
  GLCallRecorder recorder;
  ScopedFakeGLStrings strings(recorder);
  strings.EditExtensions({"GL_APPLE_framebuffer_multisample", "GL_IMG_multisampled_render_to_texture"}, {});
  const MultisampleSupport support = DetectMultisampleExtensions();
  EXPECT_TRUE(support.apple);
  EXPECT_TRUE(support.renderToTexture);
  EXPECT_EQ(support.maxSamplesQuery, static_cast<unsigned>(GL_MAX_SAMPLES_IMG));
  EXPECT_NE(gGL.FramebufferTexture2DMultisample, nullptr);
}

TEST_F(GLESCaps, OpenGLES2SetupOnMesa) {
  DeviceCaps caps;
  InitGLES20Caps(caps);
  EXPECT_EQ(caps.shaderCaps, 30);
  EXPECT_EQ(caps.maxLights, 4);
  EXPECT_EQ(caps.maxTexCoords, 32);  // the driver reports more units; 32 is the engine's limit
  EXPECT_TRUE(caps.isPowerVR);
  EXPECT_TRUE(caps.preferClientMemory);
  EXPECT_TRUE(caps.hasRenderToTexture);
  EXPECT_TRUE(caps.supportsTextureFormat[12]);  // DXT5 through S3TC
  EXPECT_FALSE(caps.supportsTextureFormat[5]);  // ARGB32 has no OpenGL ES 2 format
  EXPECT_TRUE(caps.hasNVDrawBuffers);
  EXPECT_GE(caps.maxMRTs, 1);
}

// Render-texture formats are probed by attaching them to a framebuffer and asking for completeness.
TEST_F(GLESCaps, RenderTextureFormatsFollowFramebufferCompleteness) {
  DeviceCaps caps;
  InitGLES20Caps(caps);
  for (int format : {0, 4, 5, 6})
    EXPECT_TRUE(caps.supportsRenderTextureFormat[format]) << format;
  EXPECT_TRUE(caps.supportsRenderTextureFormat[2]);    // half float: texture and colour-buffer extensions
  EXPECT_FALSE(caps.supportsRenderTextureFormat[11]);  // float textures, but no float colour buffers
  EXPECT_FALSE(caps.supportsRenderTextureFormat[3]);   // no shadow samplers

  GLCallRecorder recorder;
  ScopedFakeGLStrings strings(recorder);
  strings.EditExtensions({"GL_EXT_shadow_samplers"},
                         {"GL_EXT_color_buffer_half_float", "GL_EXT_texture_compression_s3tc",
                          "GL_EXT_texture_compression_dxt1", "GL_ANGLE_texture_compression_dxt5"});
  DeviceCaps faked;
  InitGLES20Caps(faked);
  EXPECT_FALSE(faked.supportsRenderTextureFormat[2]);
  EXPECT_TRUE(faked.supportsRenderTextureFormat[3]);
  EXPECT_FALSE(faked.supportsTextureFormat[10]);
  EXPECT_FALSE(faked.supportsTextureFormat[12]);
  EXPECT_EQ(recorder.Count("CheckFramebufferStatus"), 3);  // 565, 4444, 5551: no colour-buffer extension left
}

}  // namespace
