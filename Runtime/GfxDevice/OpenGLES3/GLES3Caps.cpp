#include "Runtime/GfxDevice/OpenGLES3/GLES3Caps.h"

#include <algorithm>
#include <initializer_list>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES3/Internal/GLES3Helpers.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLESCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLSLPrograms.h"

namespace {

bool Has(const char* extension) {
  return QueryGLExtension(extension);
}

bool HasAny(std::initializer_list<const char*> extensions) {
  return std::any_of(extensions.begin(), extensions.end(), [](const char* name) { return Has(name); });
}

void DetectTextureFormats(DeviceCaps& caps) {
  bool* formats = caps.supportsTextureFormat;
  formats[2] = false;
  formats[14] = HasAny({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                        "GL_IMG_texture_format_BGRA8888"});
  const bool s3tc = Has("GL_EXT_texture_compression_s3tc");
  formats[10] = s3tc || Has("GL_EXT_texture_compression_dxt1");
  formats[11] = s3tc || HasAny({"GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3"});
  formats[12] = s3tc || HasAny({"GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5"});
  const bool pvrtc = Has("GL_IMG_texture_compression_pvrtc");
  for (int format = 30; format <= 33; ++format)
    formats[format] = pvrtc;
  formats[35] = formats[36] = HasAny({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc"});
  // ETC1, EAC and ETC2 are core in OpenGL ES 3.
  for (int format = 41; format <= 47; ++format)
    formats[format] = true;
  formats[34] = true;
  const bool astc = Has("GL_KHR_texture_compression_astc_ldr");
  for (int format = 48; format <= 59; ++format)
    formats[format] = astc;
}

void DetectRenderTextureFormats(DeviceCaps& caps) {
  bool* formats = caps.supportsRenderTextureFormat;
  for (int format : {0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19})
    formats[format] = true;
  formats[10] = false;
  const bool floatBuffers = Has("GL_EXT_color_buffer_float");
  const bool halfBuffers = Has("GL_EXT_color_buffer_half_float");
  for (int format : {2, 9, 11, 12, 13, 14, 15})
    formats[format] = floatBuffers || (halfBuffers && (format == 2 || format == 13 || format == 15));
}

// The device's own choices: the emulator's workarounds, mapped writes into pooled buffers, and how bones
// reach the skinning programs.
void DetectDeviceChoices(DeviceCaps& caps) {
  caps.isMaliEmulator = caps.rendererString.find("Mali OpenGL ES Emulator") != std::string::npos;
  caps.mapPooledBuffers = caps.isAdreno ? caps.alwaysRespecifyBuffers : true;
  caps.streamChunksInClientMemory = false;
  caps.allowUniformBufferSkinning = !caps.isAdreno;
  caps.hasTransformFeedbackSkinning = true;
  caps.maxUniformBlockSize = GetGLInteger(GL_MAX_UNIFORM_BLOCK_SIZE);
  caps.maxVertexUniformComponents = GetGLInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
}

}  // namespace

void InitGLES30Caps(DeviceCaps& caps) {
  ResolveGLESExtensionFunctions();
  ResolveGLES3CoreFunctions();
  caps.hasMSAA = true;
  DetectRendererAndLimits(caps);
  caps.maxVertexAttribs = std::min(caps.maxVertexAttribs, 11);
  caps.halfFloatVertexType = GL_HALF_FLOAT;
  caps.useProgramBinaryCache = InitShaderCacheFolder(caps);
  caps.useUniformBlocks = true;
  caps.fragmentHighp = true;

  caps.shaderCaps = 30;
  caps.maxLights = 4;
  caps.hasAnisoFilter = Has("GL_EXT_texture_filter_anisotropic");
  caps.maxAnisoLevel = caps.hasAnisoFilter ? GetGLInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
  constexpr int kMaxUnits = 32;
  GLint units = kMaxUnits;
  gGL.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
  caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = std::clamp(units, 1, kMaxUnits);
  caps.maxMRTs = std::clamp(GetGLInteger(GL_MAX_COLOR_ATTACHMENTS), 1, 4);
  caps.maxTextureSize = GetGLInteger(GL_MAX_TEXTURE_SIZE);
  caps.maxCubeMapSize = GetGLInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
  caps.maxRenderTextureSize = GetGLInteger(GL_MAX_RENDERBUFFER_SIZE);
  caps.hasMipLevelBias = caps.hasMipMaxLevel = caps.hasBlendMinMax = caps.hasRenderToTexture = true;
  // Blending as on OpenGL ES 2; volume textures are core.
  caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = true;
  caps.supports3DTextures = true;
  caps.supportsRenderToCubemap = caps.supportsMipMappedRenderTextures = true;
  caps.npot = caps.npotRT = 2;

  DetectTextureFormats(caps);
  DetectRenderTextureFormats(caps);
  caps.hasPackedDepthStencil = caps.hasDepthStencilTexture = caps.hasNativeDepthTexture = true;
  caps.hasNativeDepthStencilTexture = caps.hasTwoSidedStencil = caps.hasShadowSamplers = true;
  caps.hasHalfFloatVertex = true;
  caps.hasSRGB = false;
  caps.skipNearZeroAlphaTest = false;
  caps.emulateZeroColorMask = false;
  caps.forceFullColorMaskMSAA = false;
  DetectDeviceChoices(caps);
}
