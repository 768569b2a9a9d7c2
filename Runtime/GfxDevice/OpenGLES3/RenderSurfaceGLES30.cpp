#include "Runtime/GfxDevice/OpenGLES3/RenderSurfaceGLES30.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxTextureIdMap.h"
#include "Runtime/GfxDevice/OpenGLES2/RenderSurfaceGLES2.h"
#include "Runtime/GfxDevice/OpenGLES3/Internal/GLES3Helpers.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

int ClampFace(int face) {
  return std::clamp(face, 0, 5);
}

bool IsPackedDepthStencil(GLenum format) {
  return format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
}

void AllocateLevel0(GLenum target, GLenum internalFormat, int width, int height) {
  GLenum format = 0, type = 0;
  GetGLES30TransferFormat(internalFormat, format, type);
  gGL.TexImage2D(target, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type, nullptr);
}

const char* FramebufferStatusName(GLenum status) {
  switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
      return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
      return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
      return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_UNSUPPORTED:
      return "UNSUPPORTED";
  }
  return "unknown error";
}

}  // namespace

RenderSurfaceGLES30::RenderSurfaceGLES30(Kind kind, GLenum internalFormat, int width, int height, int samples)
    : m_Kind(kind), m_InternalFormat(internalFormat) {
  this->width = width;
  this->height = height;
  this->samples = samples;
}

RenderSurfaceGLES30* AsGLES30(RenderSurfaceHandle handle) {
  return static_cast<RenderSurfaceGLES30*>(handle);
}

// --- Surface kinds ---

RenderTexture2DGLES30::RenderTexture2DGLES30(GfxTextureId texture, GLenum internalFormat, int width,
                                             int height, bool adopt)
    : RenderSurfaceGLES30(kTexture2D, internalFormat, width, height, 1) {
  textureID = texture;
  if (adopt) return;
  EnsureGLTexture(texture);
  CurrentGLES3Device().SetTexture(2, 0, 0, texture, TextureDimension::Dim2D, kNoMipBiasGLES3);
  AllocateLevel0(GL_TEXTURE_2D, internalFormat, width, height);
}

RenderTexture2DGLES30::~RenderTexture2DGLES30() {
  if (textureID != 0) CurrentGLES3Device().DeleteTexture(textureID);
}

void RenderTexture2DGLES30::AttachColor(int index, int) {
  gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index), GL_TEXTURE_2D,
                           FindGLTexture(textureID), 0);
}

void RenderTexture2DGLES30::AttachDepth(int) {
  const GLuint name = FindGLTexture(textureID);
  gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, name, 0);
  if (IsPackedDepthStencil(GetInternalFormat()))
    gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, name, 0);
}

RenderTextureCubeGLES30::RenderTextureCubeGLES30(GfxTextureId texture, GLenum internalFormat, int size)
    : RenderSurfaceGLES30(kTextureCube, internalFormat, size, size, 1) {
  textureID = texture;
  EnsureGLTexture(texture);
  CurrentGLES3Device().SetTexture(2, 0, 0, texture, TextureDimension::DimCube, kNoMipBiasGLES3);
  for (int face = 0; face < 6; ++face)
    AllocateLevel0(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), internalFormat, size, size);
}

void RenderTextureCubeGLES30::AttachColor(int index, int face) {
  gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index),
                           GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(ClampFace(face)),
                           FindGLTexture(textureID), 0);
}

void RenderTextureCubeGLES30::AttachDepth(int face) {
  const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(ClampFace(face));
  const GLuint name = FindGLTexture(textureID);
  gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, name, 0);
  if (IsPackedDepthStencil(GetInternalFormat()))
    gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, target, name, 0);
}

RenderBufferGLES30::RenderBufferGLES30(GLenum internalFormat, int width, int height, int samples,
                                       GLuint adoptedName)
    : RenderSurfaceGLES30(kRenderbuffer, internalFormat, width, height, samples), m_Name(adoptedName) {
  if (adoptedName != 0) return;
  gGL.GenRenderbuffers(1, &m_Name);
  gGL.BindRenderbuffer(GL_RENDERBUFFER, m_Name);
  if (samples < 2)
    gGL.RenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
  else
    gGL.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

RenderBufferGLES30::~RenderBufferGLES30() {
  if (m_Name != 0) gGL.DeleteRenderbuffers(1, &m_Name);
}

void RenderBufferGLES30::AttachColor(int index, int) {
  gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index),
                              GL_RENDERBUFFER, m_Name);
}

void RenderBufferGLES30::AttachDepth(int) {
  gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Name);
  if (IsPackedDepthStencil(GetInternalFormat()))
    gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Name);
}

RenderBufferCubeGLES30::RenderBufferCubeGLES30(GLenum internalFormat, int size, int samples)
    : RenderSurfaceGLES30(kRenderbufferCube, internalFormat, size, size, samples) {
  for (RenderBufferGLES30*& face : m_Faces)
    face = new RenderBufferGLES30(internalFormat, size, size, samples, 0);
}

RenderBufferCubeGLES30::~RenderBufferCubeGLES30() {
  for (RenderBufferGLES30* face : m_Faces)
    delete face;
}

void RenderBufferCubeGLES30::AttachColor(int index, int face) {
  m_Faces[ClampFace(face)]->AttachColor(index, face);
}

void RenderBufferCubeGLES30::AttachDepth(int face) {
  m_Faces[ClampFace(face)]->AttachDepth(face);
}

DummyRenderSurfaceGLES30::DummyRenderSurfaceGLES30(bool color, int width, int height)
    : RenderSurfaceGLES30(kDummy, 0, width, height, 1) {
  colorSurface = color;
}

// --- Framebuffers ---

bool FramebufferSetup::Uses(const RenderSurfaceGLES30* surface) const {
  if (depth == surface) return true;
  for (int slot = 0; slot < colorCount && slot < kMaxColors; ++slot)
    if (colors[slot] == surface) return true;
  return false;
}

bool FramebufferSetup::operator<(const FramebufferSetup& other) const {
  const auto key = [](const FramebufferSetup& s) {
    return std::make_tuple(s.colorCount, reinterpret_cast<uintptr_t>(s.depth), s.cubeFace,
                           reinterpret_cast<uintptr_t>(s.colors[0]), reinterpret_cast<uintptr_t>(s.colors[1]),
                           reinterpret_cast<uintptr_t>(s.colors[2]),
                           reinterpret_cast<uintptr_t>(s.colors[3]));
  };
  return key(*this) < key(other);
}

FramebufferCacheGLES30::~FramebufferCacheGLES30() {
  for (auto& [setup, framebuffer] : m_Framebuffers) {
    if (framebuffer->name != 0) gGL.DeleteFramebuffers(1, &framebuffer->name);
    delete framebuffer;
  }
  for (auto& [key, renderbuffer] : m_Renderbuffers)
    delete renderbuffer;
}

FramebufferGLES30* FramebufferCacheGLES30::Find(const FramebufferSetup& setup) {
  const auto found = m_Framebuffers.find(setup);
  return found != m_Framebuffers.end() ? found->second : nullptr;
}

FramebufferGLES30* FramebufferCacheGLES30::FindOrAdopt(const FramebufferSetup& setup, GLuint name) {
  if (FramebufferGLES30* found = Find(setup)) return found;
  auto* framebuffer = new FramebufferGLES30{name, setup};
  m_Framebuffers.emplace(framebuffer->setup, framebuffer);
  return framebuffer;
}

FramebufferGLES30* FramebufferCacheGLES30::FindOrCreate(const FramebufferSetup& setup) {
  if (FramebufferGLES30* found = Find(setup)) return found;
  auto* framebuffer = new FramebufferGLES30{0, setup};
  GLint saved = 0;
  gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
  gGL.GenFramebuffers(1, &framebuffer->name);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer->name);
  for (int slot = 0; slot < setup.colorCount; ++slot)
    if (setup.colors[slot] != nullptr && !setup.colors[slot]->IsDummy())
      setup.colors[slot]->AttachColor(slot, setup.cubeFace);
  if (setup.depth != nullptr) setup.depth->AttachDepth(setup.cubeFace);
  const GLenum status = gGL.CheckFramebufferStatus(GL_FRAMEBUFFER);
  // An incomplete framebuffer stays cached and in use: drawing into it does nothing, as on the device.
  if (status != GL_FRAMEBUFFER_COMPLETE)
    ErrorString(FormatString("Framebuffer is not complete: %s", FramebufferStatusName(status)));
  gGL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
  m_Framebuffers.emplace(framebuffer->setup, framebuffer);
  return framebuffer;
}

RenderBufferGLES30* FramebufferCacheGLES30::GetTemporaryRenderbuffer(GLenum format, int width, int height) {
  const auto key = std::make_tuple(format, width, height);
  auto found = m_Renderbuffers.find(key);
  if (found == m_Renderbuffers.end())
    found = m_Renderbuffers.emplace(key, new RenderBufferGLES30(format, width, height, 1, 0)).first;
  return found->second;
}

FramebufferGLES30* FramebufferCacheGLES30::GetTemporary(GLenum colorFormat, GLenum depthFormat, int width,
                                                        int height) {
  FramebufferSetup setup;
  setup.colorCount = colorFormat != 0 ? 1 : 0;
  if (colorFormat != 0) setup.colors[0] = GetTemporaryRenderbuffer(colorFormat, width, height);
  if (depthFormat != 0) setup.depth = GetTemporaryRenderbuffer(depthFormat, width, height);
  return FindOrCreate(setup);
}

void FramebufferCacheGLES30::Purge(const RenderSurfaceGLES30* surface) {
  std::vector<FramebufferSetup> purged;
  for (const auto& [setup, framebuffer] : m_Framebuffers)
    if (setup.Uses(surface)) purged.push_back(setup);
  for (const FramebufferSetup& setup : purged) {
    const auto found = m_Framebuffers.find(setup);
    FramebufferGLES30* framebuffer = found->second;
    m_Framebuffers.erase(found);
    if (framebuffer->name != 0) gGL.DeleteFramebuffers(1, &framebuffer->name);
    delete framebuffer;
  }
}

void FramebufferCacheGLES30::ForgetAll() {
  for (auto& [setup, framebuffer] : m_Framebuffers)
    delete framebuffer;
  m_Framebuffers.clear();
  for (auto& [key, renderbuffer] : m_Renderbuffers) {
    renderbuffer->ForgetName();
    delete renderbuffer;
  }
  m_Renderbuffers.clear();
}

// --- Formats ---

GLenum ColorFormatGLES30(int renderTextureFormat, bool srgb) {
  if (srgb) return GL_SRGB8_ALPHA8;
  static constexpr GLenum kFormats[] = {GL_RGBA8, GL_NONE,    GL_RGBA16F, GL_NONE,     GL_RGB565,
                                        GL_RGBA4, GL_RGB5_A1, GL_RGBA8,   GL_RGB10_A2, GL_R11F_G11F_B10F,
                                        GL_RGBA8, GL_RGBA32F, GL_RG32F,   GL_RG16F,    GL_R32F,
                                        GL_R16F,  GL_R8,      GL_RGBA32I, GL_RG32I,    GL_R32I};
  if (renderTextureFormat < 0 || renderTextureFormat >= static_cast<int>(std::size(kFormats)))
    return GL_RGBA8;
  return kFormats[renderTextureFormat];
}

GLenum DepthFormatGLES30(int depthBits, bool shadowMap) {
  static constexpr GLenum kShadow[] = {GL_NONE, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24};
  static constexpr GLenum kDepthStencil[] = {GL_STENCIL_INDEX8, GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8};
  if (depthBits < 0 || depthBits > 2) return GL_NONE;
  return shadowMap ? kShadow[depthBits] : kDepthStencil[depthBits];
}

void GetGLES30TransferFormat(GLenum internalFormat, GLenum& format, GLenum& type) {
  struct Row {
    GLenum internal, format, type;
  };
  static constexpr Row kRows[] = {
      {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
      {GL_R8_SNORM, GL_RED, GL_BYTE},
      {GL_R16F, GL_RED, GL_HALF_FLOAT},
      {GL_R32F, GL_RED, GL_FLOAT},
      {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
      {GL_R8I, GL_RED_INTEGER, GL_BYTE},
      {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
      {GL_R16I, GL_RED_INTEGER, GL_SHORT},
      {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
      {GL_R32I, GL_RED_INTEGER, GL_INT},
      {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
      {GL_RG8_SNORM, GL_RG, GL_BYTE},
      {GL_RG16F, GL_RG, GL_HALF_FLOAT},
      {GL_RG32F, GL_RG, GL_FLOAT},
      {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
      {GL_RG8I, GL_RG_INTEGER, GL_BYTE},
      {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
      {GL_RG16I, GL_RG_INTEGER, GL_SHORT},
      {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
      {GL_RG32I, GL_RG_INTEGER, GL_INT},
      {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
      {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
      {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
      {GL_RGB8_SNORM, GL_RGB, GL_BYTE},
      {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
      {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
      {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
      {GL_RGB32F, GL_RGB, GL_FLOAT},
      {GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE},
      {GL_RGB8I, GL_RGB_INTEGER, GL_BYTE},
      {GL_RGB16UI, GL_RGB_INTEGER, GL_UNSIGNED_SHORT},
      {GL_RGB16I, GL_RGB_INTEGER, GL_SHORT},
      {GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT},
      {GL_RGB32I, GL_RGB_INTEGER, GL_INT},
      {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
      {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
      {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
      {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
      {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
      {GL_RGBA32F, GL_RGBA, GL_FLOAT},
      {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
      {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
      {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
      {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
      {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
      {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
      {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
      {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
      {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
      {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
      {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
      {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
  };
  for (const Row& row : kRows) {
    if (row.internal != internalFormat) continue;
    format = row.format;
    type = row.type;
    return;
  }
  format = type = 0;
}

GLenum GetBackBufferColorFormat() {
  GLint bits[4] = {};
  const GLenum names[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
  for (int i = 0; i < 4; ++i)
    gGL.GetIntegerv(names[i], &bits[i]);
  const auto is = [&](int r, int g, int b, int a) {
    return bits[0] == r && bits[1] == g && bits[2] == b && bits[3] == a;
  };
  if (is(4, 4, 4, 4)) return GL_RGBA4;
  if (is(5, 5, 5, 1)) return GL_RGB5_A1;
  if (is(5, 6, 5, 0)) return GL_RGB565;
  if (is(8, 8, 8, 0)) return GL_RGB8;
  if (is(8, 8, 8, 8)) return GL_RGBA8;
  return 0;
}

// --- The shell's buffers ---

namespace {

// The process-wide default framebuffer: the shell may install it before the device exists.
FramebufferGLES30* g_DefaultFramebuffer = nullptr;
// The records of the context's own framebuffer, when installed.
RenderSurfaceHandle g_ContextColor = nullptr;
RenderSurfaceHandle g_ContextDepth = nullptr;

RenderSurfaceHandle CreateNativeSurface(RenderSurfaceHandle existing, GLuint texture, GLuint renderbuffer,
                                        int width, int height, GLenum internalFormat, bool color, int samples,
                                        bool backBuffer) {
  GfxDevice& device = GetRealGfxDevice();
  const GfxTextureId id = existing != nullptr ? existing->textureID : device.CreateTextureID();
  GetGfxTextureIdMap().Insert(id, texture);
  RenderSurfaceGLES30* surface = nullptr;
  if (texture != 0)
    surface = new RenderTexture2DGLES30(id, internalFormat, width, height, true);
  else
    surface = new RenderBufferGLES30(internalFormat, width, height, samples, renderbuffer);
  surface->textureID = id;
  surface->colorSurface = color;
  surface->backBuffer = backBuffer;
  return surface;
}

FramebufferSetup SetupOf(RenderSurfaceHandle color, RenderSurfaceHandle depth) {
  FramebufferSetup setup;
  setup.colorCount = 1;
  setup.colors[0] = AsGLES30(color);
  setup.depth = AsGLES30(depth);
  return setup;
}

}  // namespace

RenderSurfaceHandle CreateNativeColorSurfaceGLES30(RenderSurfaceHandle existing, GLuint texture,
                                                   GLuint renderbuffer, int width, int height, bool rgba32,
                                                   int samples, bool backBuffer) {
  return CreateNativeSurface(existing, texture, renderbuffer, width, height, rgba32 ? GL_RGBA8 : GL_RGB565,
                             true, samples, backBuffer);
}

RenderSurfaceHandle CreateNativeDepthSurfaceGLES30(RenderSurfaceHandle existing, GLuint texture,
                                                   GLuint renderbuffer, int width, int height, bool,
                                                   int samples, bool backBuffer) {
  return CreateNativeSurface(existing, texture, renderbuffer, width, height, GL_DEPTH24_STENCIL8, false,
                             samples, backBuffer);
}

void DestroyNativeColorSurfaceGLES30(RenderSurfaceHandle surface) {
  delete AsGLES30(surface);
}

void DestroyNativeDepthSurfaceGLES30(RenderSurfaceHandle surface) {
  delete AsGLES30(surface);
}

void CreateNativeFramebufferGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth, GLuint framebuffer) {
  CurrentGLES3Device().GetFramebufferCache().FindOrAdopt(SetupOf(color, depth), framebuffer);
}

void SetDefaultFramebufferGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth) {
  GfxDeviceGLES30& device = CurrentGLES3Device();
  FramebufferGLES30* framebuffer = device.GetFramebufferCache().FindOrCreate(SetupOf(color, depth));
  g_DefaultFramebuffer = framebuffer;
  device.SetDefaultFramebuffer(framebuffer);
  SetGLES30BackBufferSize(color != nullptr ? color->width : 0, color != nullptr ? color->height : 0);
}

void BindDefaultFramebufferGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth) {
  SetDefaultFramebufferGLES30(color, depth);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, g_DefaultFramebuffer->name);
  const GLenum drawBuffer = ColorBufferOf(*g_DefaultFramebuffer, 0);
  gGL.DrawBuffers(1, &drawBuffer);
}

GLenum ColorBufferOf(const FramebufferGLES30& framebuffer, int index) {
  return framebuffer.name == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index);
}

FramebufferGLES30* GetProcessDefaultFramebufferGLES30() {
  return g_DefaultFramebuffer;
}

void InstallContextFramebufferGLES30() {
  GLint viewport[4] = {0, 0, 0, 0};
  gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gGL.GetIntegerv(GL_VIEWPORT, viewport);
  const bool rgba32 = GetBackBufferColorFormat() != GL_RGB565;
  const int width = viewport[2], height = viewport[3];
  g_ContextColor = CreateNativeColorSurfaceGLES30(nullptr, 0, 0, width, height, rgba32, 1, true);
  g_ContextDepth = CreateNativeDepthSurfaceGLES30(nullptr, 0, 0, width, height, rgba32, 1, true);
  CreateNativeFramebufferGLES30(g_ContextColor, g_ContextDepth, 0);
  BindDefaultFramebufferGLES30(g_ContextColor, g_ContextDepth);
}

void ReleaseContextFramebufferGLES30() {
  g_DefaultFramebuffer = nullptr;
  DestroyNativeColorSurfaceGLES30(g_ContextColor);
  DestroyNativeDepthSurfaceGLES30(g_ContextDepth);
  g_ContextColor = g_ContextDepth = nullptr;
}
