#include "Runtime/GfxDevice/OpenGLES2/GLES2Caps.h"

#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLESCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

// Texture format numbers and render-texture format numbers the setup names.
enum {
  kFormatARGB4444 = 2,
  kFormatARGB32 = 5,
  kFormatBGR24 = 8,
  kFormat9 = 9,
  kFormatDXT1 = 10,
  kFormatDXT3 = 11,
  kFormatDXT5 = 12,
  kFormatBGRA32 = 14,
  kFormatPVRTCFirst = 30,
  kFormatPVRTCLast = 33,
  kFormatETC1 = 34,
  kFormatATCRGB = 35,
  kFormatATCRGBA = 36
};
enum {
  kRTARGB32 = 0,
  kRTDepth = 1,
  kRTARGBHalf = 2,
  kRTShadowMap = 3,
  kRTRGB565 = 4,
  kRTARGB4444 = 5,
  kRTARGB1555 = 6,
  kRT8 = 8,
  kRT10 = 10,
  kRTARGBFloat = 11,
  kRTRGFloat = 12,
  kRTRGHalf = 13,
  kRTRFloat = 14,
  kRTRHalf = 15,
  kRTR8 = 16
};

bool Has(const char* extension) {
  return QueryGLExtension(extension);
}

bool HasAny(std::initializer_list<const char*> extensions) {
  return std::any_of(extensions.begin(), extensions.end(),
                     [](const char* name) { return QueryGLExtension(name); });
}

int GetInteger(GLenum name) {
  GLint value = 0;
  gGL.GetIntegerv(name, &value);
  return value;
}

// Renders nothing: attaches an 8×8 texture of the format to a framebuffer with a 16-bit depth
// renderbuffer and asks whether the framebuffer is complete. Bindings are restored afterwards.
class RenderTextureProbe {
 public:
  RenderTextureProbe() {
    m_SavedFramebuffer = GetInteger(GL_FRAMEBUFFER_BINDING);
    m_SavedRenderbuffer = GetInteger(GL_RENDERBUFFER_BINDING);
    gGL.GenFramebuffers(1, &m_Framebuffer);
    gGL.GenRenderbuffers(1, &m_Depth);
    gGL.GenTextures(1, &m_Texture);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    gGL.BindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    gGL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kSize, kSize);
  }
  ~RenderTextureProbe() {
    gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_SavedFramebuffer));
    gGL.BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(m_SavedRenderbuffer));
    gGL.DeleteTextures(1, &m_Texture);
    gGL.DeleteRenderbuffers(1, &m_Depth);
    gGL.DeleteFramebuffers(1, &m_Framebuffer);
  }
  RenderTextureProbe(const RenderTextureProbe&) = delete;
  RenderTextureProbe& operator=(const RenderTextureProbe&) = delete;

  bool IsRenderable(GLenum format, GLenum type) {
    gGL.BindTexture(GL_TEXTURE_2D, m_Texture);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), kSize, kSize, 0, format, type, nullptr);
    gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    return gGL.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

 private:
  static constexpr GLsizei kSize = 8;
  GLint m_SavedFramebuffer = 0;
  GLint m_SavedRenderbuffer = 0;
  GLuint m_Framebuffer = 0;
  GLuint m_Depth = 0;
  GLuint m_Texture = 0;
};

void DetectTextureFormats(DeviceCaps& caps) {
  bool* formats = caps.supportsTextureFormat;
  formats[kFormatARGB4444] = formats[kFormatARGB32] = formats[kFormatBGR24] = formats[kFormat9] = false;
  formats[kFormatBGRA32] = HasAny({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                                   "GL_IMG_texture_format_BGRA8888"});
  const bool s3tc = Has("GL_EXT_texture_compression_s3tc");
  formats[kFormatDXT1] = s3tc || Has("GL_EXT_texture_compression_dxt1");
  formats[kFormatDXT3] =
      s3tc || HasAny({"GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3"});
  formats[kFormatDXT5] =
      s3tc || HasAny({"GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5"});
  const bool pvrtc = Has("GL_IMG_texture_compression_pvrtc");
  for (int format = kFormatPVRTCFirst; format <= kFormatPVRTCLast; ++format)
    formats[format] = pvrtc;
  formats[kFormatETC1] = Has("GL_OES_compressed_ETC1_RGB8_texture");
  formats[kFormatATCRGB] = formats[kFormatATCRGBA] =
      HasAny({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc"});
}

void DetectRenderTextureFormats(DeviceCaps& caps) {
  bool* formats = caps.supportsRenderTextureFormat;
  const bool textureRG = Has("GL_EXT_texture_rg");
  formats[kRTARGB32] = true;
  formats[kRTR8] = textureRG;
  RenderTextureProbe probe;
  formats[kRTRGB565] = probe.IsRenderable(GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
  formats[kRTARGB4444] = probe.IsRenderable(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
  formats[kRTARGB1555] = probe.IsRenderable(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
  if (Has("GL_OES_texture_float") && Has("GL_EXT_color_buffer_float")) {
    formats[kRTARGBFloat] = probe.IsRenderable(GL_RGBA, GL_FLOAT);
    if (textureRG) {
      formats[kRTRFloat] = probe.IsRenderable(GL_RED_EXT, GL_FLOAT);
      formats[kRTRGFloat] = probe.IsRenderable(GL_RG_EXT, GL_FLOAT);
    }
  }
  if (Has("GL_OES_texture_half_float") && Has("GL_EXT_color_buffer_half_float")) {
    formats[kRTARGBHalf] = probe.IsRenderable(GL_RGBA, GL_HALF_FLOAT_OES);
    if (textureRG) {
      formats[kRTRHalf] = probe.IsRenderable(GL_RED_EXT, GL_HALF_FLOAT_OES);
      formats[kRTRGHalf] = probe.IsRenderable(GL_RG_EXT, GL_HALF_FLOAT_OES);
    }
  }
  formats[kRT8] = formats[kRT10] = false;
}

void DetectDepthAndStencil(DeviceCaps& caps) {
  const bool packed = Has("GL_OES_packed_depth_stencil");
  caps.hasPackedDepthStencil = caps.hasDepthStencilTexture = caps.hasTwoSidedStencil = packed;
  if (caps.isAdreno && !Has("GL_OES_depth_texture_cube_map")) caps.hasDepthStencilTexture = false;
  caps.hasNativeDepthTexture = HasAny({"GL_OES_depth_texture", "GL_GOOGLE_depth_texture"});
  caps.hasNativeDepthStencilTexture = caps.hasDepthStencilTexture && caps.hasNativeDepthTexture;
  caps.hasDepth24 = Has("GL_OES_depth24");
  caps.hasShadowSamplers = Has("GL_EXT_shadow_samplers");
  caps.supportsRenderTextureFormat[kRTDepth] = caps.hasNativeDepthTexture;
  caps.supportsRenderTextureFormat[kRTShadowMap] = caps.hasShadowSamplers;
}

}  // namespace

void InitGLES20Caps(DeviceCaps& caps) {
  InitGLES20CommonCaps(caps);
  caps.shaderCaps = 30;
  caps.maxLights = 4;
  caps.hasAnisoFilter = Has("GL_EXT_texture_filter_anisotropic");
  caps.maxAnisoLevel = caps.hasAnisoFilter ? GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;

  constexpr int kMaxUnits = 32;
  GLint units = kMaxUnits;
  gGL.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
  caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = std::clamp(units, 1, kMaxUnits);
  caps.maxTextureSize = GetInteger(GL_MAX_TEXTURE_SIZE);
  caps.maxCubeMapSize = GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
  caps.maxRenderTextureSize = GetInteger(GL_MAX_RENDERBUFFER_SIZE);

  caps.hasMipLevelBias = Has("GL_EXT_texture_lod_bias");
  caps.hasMipMaxLevel = Has("GL_APPLE_texture_max_level");
  caps.hasBlendMinMax = Has("GL_EXT_blend_minmax");
  // OpenGL ES 2 blends with colour factors, separate alpha and subtraction; it has no logic operations.
  caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = true;
  caps.hasRenderToTexture = true;
  // Cube faces are framebuffer attachments and glGenerateMipmap is core; depth is never a second texture.
  caps.supportsRenderToCubemap = caps.supportsMipMappedRenderTextures = true;
  caps.npot = caps.npotRT = HasAny({"GL_OES_texture_npot", "GL_ARB_texture_non_power_of_two"}) ? 2 : 1;

  DetectTextureFormats(caps);
  DetectRenderTextureFormats(caps);
  DetectDepthAndStencil(caps);

  caps.hasHalfFloatVertex = Has("GL_OES_vertex_half_float");
  caps.hasSRGB = false;
  caps.hasNVDepthNonLinear = Has("GL_NV_depth_nonlinear");
  caps.hasMapBuffer = Has("GL_OES_mapbuffer") && gGL.MapBuffer != nullptr && gGL.UnmapBuffer != nullptr;
  caps.hasMapBufferRange =
      Has("GL_EXT_map_buffer_range") && gGL.MapBufferRange != nullptr && gGL.UnmapBuffer != nullptr;
  caps.hasNVDrawBuffers =
      Has("GL_NV_draw_buffers") && Has("GL_NV_fbo_color_attachments") && gGL.DrawBuffers != nullptr;
  if (caps.hasNVDrawBuffers) caps.maxMRTs = std::clamp(GetInteger(GL_MAX_DRAW_BUFFERS_NV), 1, 4);
  // The device generation and system-version test of the original platform: no such device here.
  caps.forceFullColorMaskMSAA = false;
  caps.hasDiscardFramebuffer = Has("GL_EXT_discard_framebuffer") && gGL.DiscardFramebuffer != nullptr;
  caps.hasHalfFloatLinear = Has("GL_OES_texture_half_float_linear");
  caps.singleBufferRings = false;
  caps.skipNearZeroAlphaTest = caps.isPowerVR || caps.isAdreno;
  caps.emulateZeroColorMask = false;
  caps.preferClientMemory = caps.isPowerVR;
  caps.clientCustomIndices = caps.isPowerVR;
  caps.finishBeforeUpload = caps.isAdreno && caps.versionString.find("OpenGL ES 2") != std::string::npos;
}
