#include "Classes/Rendering/GLESSurface.h"

#include <string_view>

#include "Classes/Rendering/DisplayPresenterGLES.h"
#include "Classes/Rendering/EngineSurfacesGLES.h"
#include "Platform/GLES/EGLContext.h"
#include "Platform/GLES/MainDisplay.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"
#include "Runtime/Player/Screenshot.h"

namespace {

constexpr const char* kSourceFile = "Classes/Rendering/GLESSurface";
#define ORVEX_CHECK_GLES() CheckGLESError(kSourceFile, __LINE__)

bool HasExtension(const char* name) {
  const auto* extensions = reinterpret_cast<const char*>(gGL.GetString(GL_EXTENSIONS));
  return extensions != nullptr && std::string_view(extensions).find(name) != std::string_view::npos;
}

int ContextApi(const OrvexDisplaySurfaceGLES* surface) {
  return GetGLESContextAPIVersion(surface->context);
}

bool UsesMultisampling(const OrvexDisplaySurfaceBase* surface) {
  return GetGLESExtensionFlags().multisample && surface->msaaSampleCount >= 2;
}

void DeleteFramebuffer(uint32_t& name) {
  if (name == 0) return;
  gGL.DeleteFramebuffers(1, &name);
  ORVEX_CHECK_GLES();
  name = 0;
}

void DeleteRenderbuffer(uint32_t& name) {
  if (name == 0) return;
  gGL.DeleteRenderbuffers(1, &name);
  ORVEX_CHECK_GLES();
  name = 0;
}

// Storage of the bound renderbuffer: multisampled through the core call (OpenGL ES 3) or the APPLE one.
void StoreRenderbuffer(const OrvexDisplaySurfaceGLES* surface, bool multisampled, GLenum format) {
  const auto width = static_cast<GLsizei>(surface->targetWidth);
  const auto height = static_cast<GLsizei>(surface->targetHeight);
  if (multisampled && gGL.RenderbufferStorageMultisample != nullptr)
    gGL.RenderbufferStorageMultisample(GL_RENDERBUFFER, surface->msaaSampleCount, format, width, height);
  else
    gGL.RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  ORVEX_CHECK_GLES();
}

// Invalidates (OpenGL ES 3) or discards the attachments of the framebuffer bound to the target.
void DiscardAttachments(const OrvexDisplaySurfaceGLES* surface, GLenum target, const GLenum* attachments,
                        int count) {
  if (ContextApi(surface) >= 3 && gGL.InvalidateFramebuffer != nullptr)
    gGL.InvalidateFramebuffer(target, count, attachments);
  else if (GetGLESExtensionFlags().discard && gGL.DiscardFramebuffer != nullptr)
    gGL.DiscardFramebuffer(target, count, attachments);
  ORVEX_CHECK_GLES();
}

constexpr GLenum kDepthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
constexpr GLenum kAllAttachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};

void ResolveMultisampling(OrvexDisplaySurfaceGLES* surface) {
  const uint32_t destination =
      surface->targetFramebuffer != 0 ? surface->targetFramebuffer : surface->systemFramebuffer;
  gGL.BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, surface->msaaFramebuffer);
  gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, destination);
  ORVEX_CHECK_GLES();
  DiscardAttachments(surface, GL_READ_FRAMEBUFFER_APPLE, kDepthStencil, 2);
  const auto width = static_cast<GLint>(surface->targetWidth);
  const auto height = static_cast<GLint>(surface->targetHeight);
  if (ContextApi(surface) < 3 && gGL.ResolveMultisampleFramebufferAPPLE != nullptr)
    gGL.ResolveMultisampleFramebufferAPPLE();
  else if (gGL.BlitFramebuffer != nullptr)
    gGL.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  ORVEX_CHECK_GLES();
}

void DiscardAfterPresentPreparation(OrvexDisplaySurfaceGLES* surface) {
  if (surface->msaaFramebuffer != 0)
    DiscardAttachments(surface, GL_READ_FRAMEBUFFER_APPLE, kAllAttachments, 3);
  if (surface->targetFramebuffer != 0) {
    gGL.BindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer);
    DiscardAttachments(surface, GL_FRAMEBUFFER, kAllAttachments, 3);
  }
  gGL.BindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
  DiscardAttachments(surface, GL_FRAMEBUFFER, kDepthStencil, 2);
}

}  // namespace

GLESExtensionFlags& GetGLESExtensionFlags() {
  static GLESExtensionFlags flags;
  return flags;
}

void CheckGLESError(const char* file, int line) {
  const GLenum error = gGL.GetError();
  if (error != GL_NO_ERROR) PrintfConsole("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}

EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(GLESContext* context)
    : m_Previous(GetCurrentGLESContext()), m_Context(context) {
  if (m_Context != m_Previous) SetCurrentEAGLContext(m_Context);
}

EAGLContextSetCurrentAutoRestore::~EAGLContextSetCurrentAutoRestore() {
  if (m_Context != m_Previous) SetCurrentEAGLContext(m_Previous);
}

void InitRenderingGLES() {
  const int api = OrvexSelectedRenderingAPI();
  ORVEX_ASSERT(api == apiOpenGLES2 || api == apiOpenGLES3);
  GLESExtensionFlags& flags = GetGLESExtensionFlags();
  if (api == apiOpenGLES3) {
    flags = {true, true, true};
    return;
  }
  flags.discard = HasExtension("GL_EXT_discard_framebuffer");
  flags.multisample = HasExtension("GL_APPLE_framebuffer_multisample");
  flags.packedDepthStencil = HasExtension("GL_OES_packed_depth_stencil");
}

unsigned RenderFramebufferGLES(const OrvexDisplaySurfaceGLES* surface) {
  if (surface->msaaFramebuffer != 0) return surface->msaaFramebuffer;
  if (surface->targetFramebuffer != 0) return surface->targetFramebuffer;
  return surface->systemFramebuffer;
}

void CreateSystemRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface) {
  EAGLContextSetCurrentAutoRestore current(surface->context);
  DestroySystemRenderingSurfaceGLES(surface);
  surface->colorFormat = surface->use32bitColor != 0 ? GL_RGBA8_OES : GL_RGB565;
  gGL.GenRenderbuffers(1, &surface->systemColorRenderbuffer);
  gGL.BindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
  ORVEX_CHECK_GLES();
  RenderbufferStorageFromDrawable(surface);
  gGL.GenFramebuffers(1, &surface->systemFramebuffer);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
  gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              surface->systemColorRenderbuffer);
  ORVEX_CHECK_GLES();
}

void DestroySystemRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface) {
  EAGLContextSetCurrentAutoRestore current(surface->context);
  gGL.BindRenderbuffer(GL_RENDERBUFFER, 0);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  ORVEX_CHECK_GLES();
  DeleteRenderbuffer(surface->systemColorRenderbuffer);
  // Without a target or multisampled buffer the depth buffer hangs on the system framebuffer.
  if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0)
    DeleteRenderbuffer(surface->depthRenderbuffer);
  DeleteFramebuffer(surface->systemFramebuffer);
}

void CreateRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface) {
  EAGLContextSetCurrentAutoRestore current(surface->context);
  DestroyRenderingSurfaceGLES(surface);
  const bool needsTarget = surface->targetWidth != surface->systemWidth ||
                           surface->targetHeight != surface->systemHeight || surface->useTextureCache != 0;
  if (needsTarget) {
    // No texture cache on this platform: the target is an ordinary texture.
    gGL.GenTextures(1, &surface->targetColorRT);
    gGL.BindTexture(GL_TEXTURE_2D, surface->targetColorRT);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const bool rgba = surface->use32bitColor != 0;
    gGL.TexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA : GL_RGB, static_cast<GLsizei>(surface->targetWidth),
                   static_cast<GLsizei>(surface->targetHeight), 0, rgba ? GL_RGBA : GL_RGB,
                   rgba ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5, nullptr);
    ORVEX_CHECK_GLES();
    gGL.GenFramebuffers(1, &surface->targetFramebuffer);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer);
    gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorRT, 0);
    gGL.BindTexture(GL_TEXTURE_2D, 0);
    ORVEX_CHECK_GLES();
  }
  if (UsesMultisampling(surface)) {
    gGL.GenRenderbuffers(1, &surface->msaaColorRenderbuffer);
    gGL.BindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRenderbuffer);
    gGL.GenFramebuffers(1, &surface->msaaFramebuffer);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, surface->msaaFramebuffer);
    StoreRenderbuffer(surface, true, surface->colorFormat);
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                surface->msaaColorRenderbuffer);
    ORVEX_CHECK_GLES();
  }
}

void DestroyRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface) {
  EAGLContextSetCurrentAutoRestore current(surface->context);
  if (surface->targetColorRT != 0) {
    if (surface->textureCache == nullptr) gGL.DeleteTextures(1, &surface->targetColorRT);
    ORVEX_CHECK_GLES();
    surface->targetColorRT = 0;
  }
  surface->textureCacheTexture = nullptr;
  surface->textureCachePixelBuffer = nullptr;
  surface->textureCache = nullptr;
  DeleteFramebuffer(surface->targetFramebuffer);
  DeleteRenderbuffer(surface->msaaColorRenderbuffer);
  DeleteFramebuffer(surface->msaaFramebuffer);
}

void CreateSharedDepthbufferGLES(OrvexDisplaySurfaceGLES* surface) {
  EAGLContextSetCurrentAutoRestore current(surface->context);
  DestroySharedDepthbufferGLES(surface);
  const bool depth24 = surface->use24bitDepth != 0;
  const bool packed = depth24 && GetGLESExtensionFlags().packedDepthStencil;
  surface->depthFormat = packed    ? GL_DEPTH24_STENCIL8_OES
                         : depth24 ? GL_DEPTH_COMPONENT24_OES
                                   : GL_DEPTH_COMPONENT16;
  gGL.GenRenderbuffers(1, &surface->depthRenderbuffer);
  gGL.BindRenderbuffer(GL_RENDERBUFFER, surface->depthRenderbuffer);
  StoreRenderbuffer(surface, UsesMultisampling(surface), surface->depthFormat);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, RenderFramebufferGLES(surface));
  gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              surface->depthRenderbuffer);
  // A stencil attachment left from an earlier packed buffer would keep that buffer alive on the framebuffer.
  gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              packed ? surface->depthRenderbuffer : 0);
  ORVEX_CHECK_GLES();
}

void DestroySharedDepthbufferGLES(OrvexDisplaySurfaceGLES* surface) {
  EAGLContextSetCurrentAutoRestore current(surface->context);
  DeleteRenderbuffer(surface->depthRenderbuffer);
}

void CreateEngineSurfacesGLES(OrvexDisplaySurfaceGLES* surface) {
  EngineSurfacesGLES* engine = GetEngineSurfacesGLES();
  if (engine == nullptr) return;
  const int api = ContextApi(surface);
  const auto width = static_cast<int>(surface->targetWidth);
  const auto height = static_cast<int>(surface->targetHeight);
  const bool color32 = surface->use32bitColor != 0;
  const bool depth24 = surface->use24bitDepth != 0;
  uint32_t texture = 0;
  uint32_t renderbuffer = surface->systemColorRenderbuffer;
  if (surface->msaaFramebuffer != 0) {
    renderbuffer = surface->msaaColorRenderbuffer;
  } else if (surface->targetFramebuffer != 0) {
    texture = surface->targetColorRT;
    renderbuffer = 0;
  }
  surface->renderColorBuffer =
      engine->CreateColorSurface(api, surface->renderColorBuffer, texture, renderbuffer, width, height,
                                 color32, surface->msaaSampleCount, true);
  surface->renderDepthBuffer =
      engine->CreateDepthSurface(api, surface->renderDepthBuffer, 0, surface->depthRenderbuffer, width,
                                 height, depth24, surface->msaaSampleCount, true);
  engine->RegisterFramebuffer(api, surface->renderColorBuffer, surface->renderDepthBuffer,
                              RenderFramebufferGLES(surface));
  if (surface->msaaFramebuffer == 0 && surface->targetFramebuffer == 0) {
    // A system pair left from an earlier target or multisampled build is freed, not just forgotten.
    engine->DestroyColorSurface(api, surface->systemColorBuffer);
    engine->DestroyDepthSurface(api, surface->systemDepthBuffer);
    surface->systemColorBuffer = nullptr;
    surface->systemDepthBuffer = nullptr;
    return;
  }
  const auto systemWidth = static_cast<int>(surface->systemWidth);
  const auto systemHeight = static_cast<int>(surface->systemHeight);
  surface->systemColorBuffer =
      engine->CreateColorSurface(api, surface->systemColorBuffer, 0, surface->systemColorRenderbuffer,
                                 systemWidth, systemHeight, color32, 1, true);
  surface->systemDepthBuffer = engine->CreateDepthSurface(api, surface->systemDepthBuffer, 0, 0, systemWidth,
                                                          systemHeight, depth24, 1, true);
  engine->RegisterFramebuffer(api, surface->systemColorBuffer, surface->systemDepthBuffer,
                              surface->systemFramebuffer);
}

void DestroyEngineSurfacesGLES(OrvexDisplaySurfaceGLES* surface) {
  EngineSurfacesGLES* engine = GetEngineSurfacesGLES();
  if (engine != nullptr) {
    const int api = ContextApi(surface);
    if (surface->renderColorBuffer != nullptr) engine->DestroyColorSurface(api, surface->renderColorBuffer);
    engine->DestroyColorSurface(api, surface->systemColorBuffer);
    if (surface->renderDepthBuffer != nullptr) engine->DestroyDepthSurface(api, surface->renderDepthBuffer);
    engine->DestroyDepthSurface(api, surface->systemDepthBuffer);
  }
  surface->renderColorBuffer = nullptr;
  surface->systemColorBuffer = nullptr;
  surface->renderDepthBuffer = nullptr;
  surface->systemDepthBuffer = nullptr;
}

void PrepareFrameRenderingGLES(OrvexDisplaySurfaceGLES* mainSurface) {
  EngineSurfacesGLES* engine = GetEngineSurfacesGLES();
  if (mainSurface == nullptr || engine == nullptr) return;
  engine->SetBackbuffer(ContextApi(mainSurface), mainSurface->renderColorBuffer,
                        mainSurface->renderDepthBuffer);
}

void StartFrameRenderingGLES(OrvexDisplaySurfaceGLES* /*surface*/) {}
void EndFrameRenderingGLES(OrvexDisplaySurfaceGLES* /*surface*/) {}
void TeardownFrameRenderingGLES() {}

void PreparePresentGLES(OrvexDisplaySurfaceGLES* surface, OrvexDisplaySurfaceGLES* mainSurface) {
  {
    EAGLContextSetCurrentAutoRestore current(surface->context);
    if (surface->msaaSampleCount > 1 && GetGLESExtensionFlags().multisample && surface->msaaFramebuffer != 0)
      ResolveMultisampling(surface);
    if (surface->screenshotEnabled != 0 && IsScreenshotPending()) {
      gGL.BindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer != 0 ? surface->targetFramebuffer
                                                                          : surface->systemFramebuffer);
      CaptureScreenshotNow();
    }
  }
  EngineSurfacesGLES* engine = GetEngineSurfacesGLES();
  if (surface->targetColorRT != 0 && engine != nullptr) {
    EAGLContextSetCurrentAutoRestore current(mainSurface != nullptr ? mainSurface->context
                                                                    : surface->context);
    ORVEX_ASSERT(surface->systemColorBuffer != nullptr && surface->systemDepthBuffer != nullptr);
    engine->SetBackbuffer(ContextApi(surface), surface->systemColorBuffer, surface->systemDepthBuffer);
    engine->BlitToScreen(surface->targetColorRT, static_cast<int>(surface->targetWidth),
                         static_cast<int>(surface->targetHeight), static_cast<int>(surface->systemWidth),
                         static_cast<int>(surface->systemHeight));
  }
  if (GetGLESExtensionFlags().discard) {
    EAGLContextSetCurrentAutoRestore current(surface->context);
    DiscardAfterPresentPreparation(surface);
  }
}

void PresentGLES(OrvexDisplaySurfaceGLES* surface) {
  if (surface->context == nullptr || surface->systemColorRenderbuffer == 0) return;
  EAGLContextSetCurrentAutoRestore current(surface->context);
  gGL.BindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
  ORVEX_CHECK_GLES();
  PresentRenderbuffer(surface);
}
