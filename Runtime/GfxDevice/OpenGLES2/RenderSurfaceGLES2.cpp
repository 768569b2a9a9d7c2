#include "Runtime/GfxDevice/OpenGLES2/RenderSurfaceGLES2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxTextureIdMap.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

struct ColorFormatGL {
  GLenum format;
  GLenum type;
};

// Render-texture formats a colour surface can store; a zero format has no colour storage.
ColorFormatGL ColorFormatFor(int format, uint32_t flags) {
  const GLenum halfFloat = GetDeviceCaps().halfFloatVertexType;
  switch (format) {
    case 0:
      return {(flags & RenderSurfaceBase::kSRGB) != 0 ? GLenum(GL_SRGB_ALPHA_EXT) : GLenum(GL_RGBA),
              GL_UNSIGNED_BYTE};
    case 2:
      return {GL_RGBA, halfFloat};
    case 4:
      return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case 5:
      return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case 6:
      return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case 11:
      return {GL_RGBA, GL_FLOAT};
    case 12:
      return {GL_RG_EXT, GL_FLOAT};
    case 13:
      return {GL_RG_EXT, halfFloat};
    case 14:
      return {GL_RED_EXT, GL_FLOAT};
    case 15:
      return {GL_RED_EXT, halfFloat};
    case 16:
      return {GL_RED_EXT, GL_UNSIGNED_BYTE};
  }
  return {0, 0};
}

bool IsDepthFormat(int renderTextureFormat) {
  return renderTextureFormat == 1 || renderTextureFormat == 3;
}

GLenum ColorRenderbufferFormat(int format) {
  return format == 4 ? GL_RGB565 : GL_RGBA8_OES;
}

struct DepthStorage {
  bool packed;
  GLenum renderbufferFormat;
  GLenum textureFormat;
  GLenum textureType;
};

DepthStorage DepthStorageFor(int depthFormat) {
  const DeviceCaps& caps = GetDeviceCaps();
  constexpr int k24BitDepth = 2;
  if (depthFormat == k24BitDepth && caps.hasPackedDepthStencil)
    return {true, GL_DEPTH24_STENCIL8_OES, GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES};
  if (depthFormat == k24BitDepth && caps.hasDepth24)
    return {false, GL_DEPTH_COMPONENT24_OES, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
  return {false,
          caps.hasNVDepthNonLinear ? GLenum(GL_DEPTH_COMPONENT16_NONLINEAR_NV) : GLenum(GL_DEPTH_COMPONENT16),
          GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
}

void StoreRenderbuffer(GLuint renderbuffer, GLenum format, int width, int height, int samples) {
  gGL.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  if (samples > 1 && GetDeviceCaps().hasMSAA && gGL.RenderbufferStorageMultisample != nullptr)
    gGL.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  else
    gGL.RenderbufferStorage(GL_RENDERBUFFER, format, width, height);
}

void BindOnUnit0(GfxTextureId texture, int dimension) {
  GetRealGfxDevice().SetTexture(2, 0, 0, texture, static_cast<TextureDimension>(dimension), kNoMipBias);
}

GLenum CubeFaceTarget(int face) {
  if (face < 0) return GL_TEXTURE_CUBE_MAP_POSITIVE_X;
  if (face > 5) return GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
  return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
}

bool UsesSurface(const RenderTargetSetup& setup, const RenderSurfaceGLES2* surface) {
  if (setup.depth == surface) return true;
  for (const RenderSurfaceGLES2* color : setup.colors)
    if (color == surface) return true;
  return false;
}

GLint BoundFramebuffer() {
  GLint framebuffer = 0;
  gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  return framebuffer;
}

}  // namespace

bool RenderTargetSetup::operator==(const RenderTargetSetup& other) const {
  return std::memcmp(this, &other, sizeof(*this)) == 0;
}

bool RenderTargetSetup::operator<(const RenderTargetSetup& other) const {
  return std::memcmp(this, &other, sizeof(*this)) < 0;
}

GLuint FindGLTexture(GfxTextureId texture) {
  return static_cast<GLuint>(GetGfxTextureIdMap().Find(texture));
}

GLuint EnsureGLTexture(GfxTextureId texture) {
  GLuint name = FindGLTexture(texture);
  if (name == 0) {
    gGL.GenTextures(1, &name);
    GetGfxTextureIdMap().Insert(texture, name);
  }
  return name;
}

GLES2RenderTargets& GLES2RenderTargets::Get() {
  static GLES2RenderTargets targets;
  return targets;
}

RenderTargetSetup GLES2RenderTargets::BackBufferSetup() {
  RenderTargetSetup setup;
  setup.colors[0] = &m_BackBufferColor;
  setup.depth = &m_BackBufferDepth;
  setup.colorCount = 1;
  return setup;
}

void GLES2RenderTargets::SetUpBackBuffer(int width, int height) {
  for (RenderSurfaceGLES2* surface : {&m_BackBufferColor, &m_BackBufferDepth}) {
    *surface = RenderSurfaceGLES2();
    surface->width = width;
    surface->height = height;
    surface->backBuffer = true;
  }
  m_BackBufferDepth.colorSurface = false;
  m_BackBufferKnown = false;
  m_Pending = m_Applied = BackBufferSetup();
  m_IsApplied = true;
  m_Framebuffers[m_Pending] = 0;
}

void GLES2RenderTargets::MakeSureBackBufferIsKnown() {
  if (m_BackBufferKnown) return;
  m_BackBufferKnown = true;
  m_DefaultFramebuffer = static_cast<GLuint>(BoundFramebuffer());
  GLint bits[4] = {};
  const GLenum names[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
  for (int i = 0; i < 4; ++i)
    gGL.GetIntegerv(names[i], &bits[i]);
  m_BackBufferFormat = BackBufferFormatFor(bits[0], bits[1], bits[2], bits[3]);
  m_Framebuffers[BackBufferSetup()] = m_DefaultFramebuffer;
  static_cast<GfxDeviceGLES20&>(GetRealGfxDevice()).UpdateBackBufferDepthFormat();
}

int GLES2RenderTargets::BackBufferFormatFor(int red, int green, int blue, int alpha) {
  if (red == 4 && green == 4 && blue == 4 && alpha == 4) return 5;
  if (red == 5 && green == 5 && blue == 5 && alpha == 1) return 6;
  if (red == 5 && green == 6 && blue == 5 && alpha == 0) return 4;
  return 0;
}

RenderSurfaceGLES2* GLES2RenderTargets::CreateColorSurface(GfxTextureId texture, int width, int height,
                                                           int dimension, uint32_t flags, int format,
                                                           int samples) {
  const DeviceCaps& caps = GetDeviceCaps();
  if (!caps.hasRenderToTexture || format < 0 || format >= DeviceCaps::kRenderTextureFormatCount ||
      !caps.supportsRenderTextureFormat[format])
    return nullptr;
  auto* surface = new RenderSurfaceGLES2();
  surface->textureID = texture;
  surface->width = width;
  surface->height = height;
  surface->samples = std::max(1, std::min(samples, std::max(caps.maxSamples, 1)));
  surface->flags = flags;
  surface->format = format;
  surface->dimension = dimension;
  if (texture != 0) EnsureGLTexture(texture);
  if (IsDepthFormat(format)) return surface;

  const ColorFormatGL gl = ColorFormatFor(format, flags);
  if (texture == 0) {
    gGL.GenRenderbuffers(1, &surface->renderbuffer);
    StoreRenderbuffer(surface->renderbuffer, ColorRenderbufferFormat(format), width, height,
                      surface->samples);
    return surface;
  }
  BindOnUnit0(texture, dimension);
  const GLenum target = dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  if (dimension == 4) {
    for (int face = 0; face < 6; ++face)
      gGL.TexImage2D(CubeFaceTarget(face), 0, static_cast<GLint>(gl.format), width, height, 0, gl.format,
                     gl.type, nullptr);
  } else {
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.format), width, height, 0, gl.format, gl.type,
                   nullptr);
  }
  if ((flags & RenderSurfaceBase::kMipMaps) != 0) gGL.GenerateMipmap(target);
  return surface;
}

RenderSurfaceGLES2* GLES2RenderTargets::CreateDepthSurface(GfxTextureId texture, int width, int height,
                                                           uint32_t flags, int depthFormat, int samples) {
  const DeviceCaps& caps = GetDeviceCaps();
  if (!caps.hasRenderToTexture) return nullptr;
  auto* surface = new RenderSurfaceGLES2();
  surface->textureID = texture;
  surface->width = width;
  surface->height = height;
  surface->samples = std::max(1, std::min(samples, std::max(caps.maxSamples, 1)));
  surface->flags = flags;
  surface->format = depthFormat;
  surface->colorSurface = false;
  const DepthStorage storage = DepthStorageFor(depthFormat);
  surface->packedDepthStencil = storage.packed;
  if (texture != 0 && FindGLTexture(texture) != 0) {
    BindOnUnit0(texture, 2);
    gGL.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(storage.textureFormat), width, height, 0,
                   storage.textureFormat, storage.textureType, nullptr);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if ((flags & RenderSurfaceBase::kShadowMap) != 0) {
      gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
      gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
    }
    BindOnUnit0(0, 2);
  } else if (depthFormat != 0) {
    gGL.GenRenderbuffers(1, &surface->renderbuffer);
    StoreRenderbuffer(surface->renderbuffer, storage.renderbufferFormat, width, height, surface->samples);
  }
  return surface;
}

void GLES2RenderTargets::DestroySurface(RenderSurfaceGLES2* surface) {
  if (surface == nullptr || surface->backBuffer) return;
  if (surface->textureID != 0) GetRealGfxDevice().DeleteTexture(surface->textureID);
  const GLint previous = BoundFramebuffer();
  for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();) {
    if (!UsesSurface(it->first, surface)) {
      ++it;
      continue;
    }
    gGL.BindFramebuffer(GL_FRAMEBUFFER, it->second);
    for (int i = 0; i < RenderTargetSetup::kMaxColors; ++i)
      gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i),
                                  GL_RENDERBUFFER, 0);
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gGL.DeleteFramebuffers(1, &it->second);
    it = m_Framebuffers.erase(it);
  }
  if (UsesSurface(m_Pending, surface)) {
    WarningString("RenderTexture warning: Destroying active render texture. Switching to main context.");
    BindBackBuffer(m_Pending);
  }
  if (UsesSurface(m_Applied, surface)) BindBackBuffer(m_Applied);
  if (surface->renderbuffer != 0) gGL.DeleteRenderbuffers(1, &surface->renderbuffer);
  delete surface;
}

void GLES2RenderTargets::BindBackBuffer(RenderTargetSetup& setup) {
  setup = BackBufferSetup();
  gGL.BindFramebuffer(GL_FRAMEBUFFER, GetFramebuffer(setup));
}

bool GLES2RenderTargets::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                          int mipLevel, int cubeFace) {
  RenderTargetSetup setup;
  setup.colorCount = std::clamp(count, 0, RenderTargetSetup::kMaxColors);
  for (int i = 0; i < setup.colorCount; ++i)
    setup.colors[i] = static_cast<RenderSurfaceGLES2*>(colors[i]);
  setup.depth = static_cast<RenderSurfaceGLES2*>(depth);
  setup.mipLevel = mipLevel;
  setup.cubeFace = cubeFace;
  if (setup == m_Pending) return false;
  ++GetRealGfxDevice().GetFrameStats().GetCounters().renderTargetChanges;
  MakeSureBackBufferIsKnown();
  TakeDiscardRequests(m_Pending);
  m_Pending = setup;
  m_IsApplied = false;
  if (GetDeviceCaps().immediateTargetApply) ApplyRenderTargets();
  return true;
}

void GLES2RenderTargets::ApplyRenderTargets() {
  if (m_IsApplied) return;
  RenderSurfaceGLES2* previousColor = m_Applied.colors[0];
  m_Applied = m_Pending;
  m_IsApplied = true;
  gGL.BindFramebuffer(GL_FRAMEBUFFER, GetFramebuffer(m_Applied));
  SendViewportAndScissor();
  CarryOutClearRequests(m_Applied);
  constexpr uint32_t kGenerateMips = RenderSurfaceBase::kAutoGenerateMips | RenderSurfaceBase::kMipMaps;
  if (previousColor != nullptr && previousColor != m_Applied.colors[0] &&
      (previousColor->flags & kGenerateMips) == kGenerateMips) {
    BindOnUnit0(previousColor->textureID, previousColor->dimension);
    gGL.GenerateMipmap(previousColor->dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
  }
}

void GLES2RenderTargets::MakeBackBufferPending() {
  MakeSureBackBufferIsKnown();
  const RenderTargetSetup backBuffer = BackBufferSetup();
  if (!(m_Pending == backBuffer)) TakeDiscardRequests(m_Pending);
  m_Pending = backBuffer;
  m_IsApplied = false;
}

RenderSurfaceGLES2* GLES2RenderTargets::GetActiveColor(int index) const {
  return index >= 0 && index < RenderTargetSetup::kMaxColors ? m_Pending.colors[index] : nullptr;
}

bool GLES2RenderTargets::ActiveTargetHasColor() const {
  const RenderSurfaceGLES2* color = m_Pending.colors[0];
  return color == nullptr || color->backBuffer || !IsDepthFormat(color->format);
}

int GLES2RenderTargets::GetActiveColorSamples() const {
  return m_Pending.colors[0] != nullptr ? m_Pending.colors[0]->samples : 1;
}

void GLES2RenderTargets::CarryOutClearRequests(const RenderTargetSetup& setup) {
  uint32_t flags = 0;
  if (setup.colors[0] != nullptr && setup.colors[0]->clearRequested) flags |= kClearColor;
  if (setup.depth != nullptr && setup.depth->clearRequested) flags |= kClearDepth | kClearStencil;
  if (setup.colors[0] != nullptr) setup.colors[0]->clearRequested = false;
  if (setup.depth != nullptr) setup.depth->clearRequested = false;
  if (flags == 0) return;
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  GetRealGfxDevice().Clear(flags, black, 1.0f, 0);
}

void GLES2RenderTargets::DiscardContents(RenderSurfaceGLES2* surface) {
  if (surface == nullptr) return;
  const DeviceCaps& caps = GetDeviceCaps();
  if (caps.hasDiscardFramebuffer && UsesSurface(m_Pending, surface)) surface->discardRequested = true;
  if (caps.clearOnLoad) surface->clearRequested = true;
}

void GLES2RenderTargets::TakeDiscardRequests(const RenderTargetSetup& setup) {
  const bool color = setup.colors[0] != nullptr && setup.colors[0]->discardRequested;
  const bool depth = setup.depth != nullptr && setup.depth->discardRequested;
  if (setup.colors[0] != nullptr) setup.colors[0]->discardRequested = false;
  if (setup.depth != nullptr) setup.depth->discardRequested = false;
  if ((!color && !depth) || gGL.DiscardFramebuffer == nullptr) return;
  const bool defaultBound = BoundFramebuffer() == 0;
  std::vector<GLenum> attachments;
  if (color) attachments.push_back(defaultBound ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0);
  if (depth) {
    attachments.push_back(defaultBound ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT);
    attachments.push_back(defaultBound ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT);
  }
  gGL.DiscardFramebuffer(GL_FRAMEBUFFER, static_cast<GLsizei>(attachments.size()), attachments.data());
}

void GLES2RenderTargets::EndFrameDiscard() {
  if (!(m_Applied == BackBufferSetup()) || !GetDeviceCaps().hasDiscardFramebuffer) return;
  const bool defaultBound = BoundFramebuffer() == 0;
  const GLenum attachments[2] = {GLenum(defaultBound ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT),
                                 GLenum(defaultBound ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT)};
  gGL.DiscardFramebuffer(GL_FRAMEBUFFER, 2, attachments);
}

GLuint GLES2RenderTargets::GetFramebuffer(const RenderTargetSetup& setup) {
  const auto found = m_Framebuffers.find(setup);
  return found != m_Framebuffers.end() ? found->second : CreateFramebuffer(setup);
}

GLuint GLES2RenderTargets::CreateFramebuffer(const RenderTargetSetup& setup) {
  const DeviceCaps& caps = GetDeviceCaps();
  GLuint framebuffer = 0;
  gGL.GenFramebuffers(1, &framebuffer);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  bool multisampleBacked = false;
  GLenum drawBuffers[RenderTargetSetup::kMaxColors] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
  for (int i = 0; i < setup.colorCount; ++i) {
    const RenderSurfaceGLES2* color = setup.colors[i];
    if (color == nullptr) continue;
    const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
    const GLuint texture = FindGLTexture(color->textureID);
    if (texture == 0 || IsDepthFormat(color->format)) {
      gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, color->renderbuffer);
      if (color->renderbuffer != 0) drawBuffers[i] = attachment;
      if (color->samples > 1 && !caps.hasRenderToTextureMSAA) multisampleBacked = true;
    } else if (color->dimension == 4) {
      gGL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, CubeFaceTarget(setup.cubeFace), texture,
                               setup.mipLevel);
      drawBuffers[i] = attachment;
    } else if (color->samples > 1 && caps.hasRenderToTextureMSAA &&
               gGL.FramebufferTexture2DMultisample != nullptr) {
      gGL.FramebufferTexture2DMultisample(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0,
                                          color->samples);
      drawBuffers[i] = attachment;
      multisampleBacked = true;
    } else {
      gGL.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, setup.mipLevel);
      drawBuffers[i] = attachment;
    }
  }
  if (caps.hasNVDrawBuffers && gGL.DrawBuffers != nullptr)
    gGL.DrawBuffers(std::max(setup.colorCount, 1), drawBuffers);
  if (const RenderSurfaceGLES2* depth = setup.depth) {
    const GLuint texture = FindGLTexture(depth->textureID);
    if (texture == 0 || multisampleBacked) {
      gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
      if (depth->packedDepthStencil)
        gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                    depth->renderbuffer);
    } else {
      gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
      if (depth->packedDepthStencil && caps.hasDepthStencilTexture)
        gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    }
  }
  m_Framebuffers[setup] = framebuffer;
  return framebuffer;
}

void GLES2RenderTargets::ResolveColorSurface(RenderSurfaceGLES2* source, RenderSurfaceGLES2* destination) {
  if (source == nullptr || destination == nullptr) {
    WarningString("RenderTexture: Resolving NULL buffers.");
    return;
  }
  if (!source->colorSurface || !destination->colorSurface || FindGLTexture(destination->textureID) == 0) {
    WarningString("RenderTexture: Resolving non-color surfaces.");
    return;
  }
  if (source->renderbuffer == 0 || !GetDeviceCaps().hasAppleMSAA) return;
  RenderTargetSetup resolveTarget;
  resolveTarget.colors[0] = destination;
  resolveTarget.depth = &m_BackBufferDepth;
  resolveTarget.colorCount = 1;
  const GLint readFramebuffer = BoundFramebuffer();
  gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, GetFramebuffer(resolveTarget));
  gGL.BindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, static_cast<GLuint>(readFramebuffer));
  gGL.ResolveMultisampleFramebufferAPPLE();
  if (gGL.DiscardFramebuffer != nullptr) {
    const GLenum color = GL_COLOR_ATTACHMENT0;
    gGL.DiscardFramebuffer(GL_READ_FRAMEBUFFER_APPLE, 1, &color);
  }
  gGL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

RenderSurfaceGLES2* GLES2RenderTargets::ResolveForReading() {
  RenderSurfaceGLES2* current = m_Pending.colors[0];
  if (current == nullptr || current->samples <= 1 || !GetDeviceCaps().hasAppleMSAA) return nullptr;
  RenderSurfaceGLES2* temporary = CreateColorSurface(GetRealGfxDevice().CreateTextureID(), current->width,
                                                     current->height, 2, 0, current->format, 1);
  if (temporary == nullptr) return nullptr;
  ResolveColorSurface(current, temporary);
  RenderTargetSetup readSetup;
  readSetup.colors[0] = temporary;
  readSetup.colorCount = 1;
  gGL.BindFramebuffer(GL_FRAMEBUFFER, GetFramebuffer(readSetup));
  return temporary;
}

void GLES2RenderTargets::GrabIntoRenderTexture(RenderSurfaceGLES2* surface, int x, int y, int width,
                                               int height) {
  if (surface == nullptr || surface->backBuffer) return;
  const GLint previous = BoundFramebuffer();
  RenderSurfaceGLES2* temporary = nullptr;
  const RenderSurfaceGLES2* current = m_Pending.colors[0];
  const bool whole =
      current != nullptr && x == 0 && y == 0 && width == current->width && height == current->height;
  if (whole && current->samples > 1 && GetDeviceCaps().hasAppleMSAA) {
    // A grab of the whole multisampled target is its resolve.
    ResolveColorSurface(m_Pending.colors[0], surface);
    return;
  }
  temporary = ResolveForReading();
  BindOnUnit0(surface->textureID, surface->dimension);
  gGL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gGL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  DestroySurface(temporary);
}

void GLES2RenderTargets::SetViewport(const int rect[4]) {
  std::copy(rect, rect + 4, m_Viewport);
  if (m_IsApplied) gGL.Viewport(rect[0], rect[1], rect[2], rect[3]);
}

void GLES2RenderTargets::SetScissor(const int rect[4]) {
  std::copy(rect, rect + 4, m_Scissor);
  if (m_IsApplied) gGL.Scissor(rect[0], rect[1], rect[2], rect[3]);
}

void GLES2RenderTargets::SendViewportAndScissor() {
  gGL.Viewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
  gGL.Scissor(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);
}

void GLES2RenderTargets::ForgetFramebuffers() {
  m_Framebuffers.clear();
  m_Framebuffers[BackBufferSetup()] = m_DefaultFramebuffer;
}

void GLES2RenderTargets::UseDisplayFramebuffer(GLuint framebuffer, int width, int height) {
  for (RenderSurfaceGLES2* surface : {&m_BackBufferColor, &m_BackBufferDepth}) {
    surface->width = width;
    surface->height = height;
  }
  gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  m_BackBufferKnown = false;
  MakeSureBackBufferIsKnown();
  m_IsApplied = false;
  m_Pending = BackBufferSetup();
}

void GLES2RenderTargets::RegisterFramebuffer(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth,
                                             GLuint framebuffer) {
  RenderTargetSetup setup;
  setup.colors[0] = color != nullptr ? color : &m_BackBufferColor;
  setup.depth = depth != nullptr ? depth : &m_BackBufferDepth;
  setup.colorCount = 1;
  m_Framebuffers[setup] = framebuffer;
}
