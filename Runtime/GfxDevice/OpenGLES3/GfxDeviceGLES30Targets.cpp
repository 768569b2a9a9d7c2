// The OpenGL ES 3 device: render surfaces, the framebuffer of each target, resolves, discards, grabs and
// screenshots.
#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/Internal/GLES3Helpers.h"
#include "Runtime/GfxDevice/OpenGLES3/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/Graphics/Image.h"

namespace {

constexpr uint32_t kCreateDummy = 0x40;
constexpr uint32_t kCreateSRGB = 0x04;
constexpr uint32_t kCreateShadowMap = 0x08;
constexpr int kFormatRGBA32 = 4;

int ClampSamples(int samples) {
  return std::clamp(samples, 1, std::max(GetDeviceCaps().maxSamples, 1));
}

bool BackBufferIsMultisampled() {
  return GetGLInteger(GL_SAMPLE_BUFFERS) > 0 || GetGLInteger(GL_SAMPLES) > 1;
}

bool IsScreenshotFormat(GLenum format) {
  switch (format) {
    case GL_RGB8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_R8:
    case GL_RG8:
    case GL_SRGB8:
    case GL_SRGB8_ALPHA8:
    case GL_RGB565:
      return true;
  }
  return false;
}

bool IsIntegerFormat(GLenum format) {
  return format == GL_R32I || format == GL_RG32I || format == GL_RGBA32I;
}

// Channels of the formats a grab may copy with glCopyTexSubImage2D, and whether they hold alpha; 0 for
// formats that must be blitted.
struct CopyClass {
  int channels;
  bool alpha;
};

CopyClass CopyClassOf(GLenum format) {
  switch (format) {
    case GL_R8:
    case GL_R16F:
    case GL_R32F:
    case GL_R32I:
      return {1, false};
    case GL_RG16F:
    case GL_RG32F:
    case GL_RG32I:
      return {2, false};
    case GL_RGB565:
    case GL_R11F_G11F_B10F:
      return {3, false};
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_RGBA16F:
    case GL_RGBA32F:
    case GL_RGBA32I:
      return {4, true};
  }
  return {0, false};
}

bool CanCopy(GLenum source, GLenum destination) {
  const CopyClass from = CopyClassOf(source);
  const CopyClass to = CopyClassOf(destination);
  return from.channels != 0 && to.channels != 0 && from.channels >= to.channels && (!to.alpha || from.alpha);
}

void BlitColor(int x0, int y0, int x1, int y1, int dx0, int dy0, int dx1, int dy1) {
  gGL.BlitFramebuffer(x0, y0, x1, y1, dx0, dy0, dx1, dy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void SetSingleDrawBuffer(const FramebufferGLES30& framebuffer) {
  const GLenum drawBuffer = ColorBufferOf(framebuffer, 0);
  gGL.DrawBuffers(1, &drawBuffer);
}

}  // namespace

FramebufferCacheGLES30& GfxDeviceGLES30::GetFramebufferCache() {
  if (m_FramebufferCache == nullptr) m_FramebufferCache = new FramebufferCacheGLES30();
  return *m_FramebufferCache;
}

void GfxDeviceGLES30::SetDefaultFramebuffer(FramebufferGLES30* framebuffer) {
  m_DefaultFramebuffer = framebuffer;
}

void GfxDeviceGLES30::BindFramebuffer(FramebufferGLES30& framebuffer) {
  const FramebufferSetup& setup = framebuffer.setup;
  const bool own = framebuffer.name == 0;
  GLenum drawBuffers[FramebufferSetup::kMaxColors];
  GLenum discards[6];
  int drawCount = 0, discardCount = 0;
  for (int slot = 0; slot < setup.colorCount && slot < FramebufferSetup::kMaxColors; ++slot) {
    RenderSurfaceGLES30* color = setup.colors[slot];
    if (color == nullptr) continue;
    drawBuffers[drawCount++] = ColorBufferOf(framebuffer, slot);
    if ((color->surfaceFlags & RenderSurfaceGLES30::kDiscardAtNextBind) != 0) {
      discards[discardCount++] = own ? GL_COLOR : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(slot);
      color->surfaceFlags &= ~RenderSurfaceGLES30::kDiscardAtNextBind;
    }
  }
  RenderSurfaceGLES30* depth = setup.depth;
  if (depth != nullptr && !depth->IsDummy() &&
      (depth->surfaceFlags & RenderSurfaceGLES30::kDiscardAtNextBind) != 0) {
    discards[discardCount++] = own ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    discards[discardCount++] = own ? GL_STENCIL : GL_STENCIL_ATTACHMENT;
    depth->surfaceFlags &= ~RenderSurfaceGLES30::kDiscardAtNextBind;
  }
  gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer.name);
  gGL.DrawBuffers(drawCount, drawBuffers);
  if (discardCount > 0) gGL.InvalidateFramebuffer(GL_FRAMEBUFFER, discardCount, discards);
}

void GfxDeviceGLES30::ActivateFramebuffer(FramebufferGLES30* framebuffer) {
  if (framebuffer == m_ActiveFramebuffer || framebuffer == nullptr) return;
  BindFramebuffer(*framebuffer);
  m_ActiveFramebuffer = framebuffer;
  ++m_Stats.GetCounters().renderTargetChanges;
}

void GfxDeviceGLES30::ActivateDefaultFramebuffer() {
  if (m_DefaultFramebuffer != nullptr) {
    ActivateFramebuffer(m_DefaultFramebuffer);
    return;
  }
  // No display buffers installed for this device: the shell's framebuffer of the process, or the
  // context's own.
  FramebufferGLES30* global = GetProcessDefaultFramebufferGLES30();
  gGL.BindFramebuffer(GL_FRAMEBUFFER, global != nullptr ? global->name : 0);
  const GLenum drawBuffer = global != nullptr ? ColorBufferOf(*global, 0) : GL_BACK;
  gGL.DrawBuffers(1, &drawBuffer);
  if (m_ActiveFramebuffer != global) ++m_Stats.GetCounters().renderTargetChanges;
  m_ActiveFramebuffer = global;
}

void GfxDeviceGLES30::RestoreActiveFramebuffer() {
  FramebufferGLES30* active =
      m_ActiveFramebuffer != nullptr ? m_ActiveFramebuffer : GetProcessDefaultFramebufferGLES30();
  if (active != nullptr)
    BindFramebuffer(*active);
  else
    gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GfxDeviceGLES30::IsBackBufferTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth) const {
  return color == m_BackBufferColor && depth == m_BackBufferDepth;
}

// --- Surfaces ---

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderColorSurface(GfxTextureId texture, int width, int height,
                                                              int samples, int, TextureDimension dimension,
                                                              int format, uint32_t createFlags) {
  if ((createFlags & kCreateDummy) != 0) return new DummyRenderSurfaceGLES30(true, width, height);
  const GLenum internalFormat = ColorFormatGLES30(format, (createFlags & kCreateSRGB) != 0);
  RenderSurfaceGLES30* surface = nullptr;
  if (texture != 0 && samples < 2) {
    if (dimension == TextureDimension::Dim2D)
      surface = new RenderTexture2DGLES30(texture, internalFormat, width, height, false);
    else if (dimension == TextureDimension::DimCube)
      surface = new RenderTextureCubeGLES30(texture, internalFormat, width);
  } else {
    samples = ClampSamples(samples);
    if (dimension == TextureDimension::DimCube)
      surface = new RenderBufferCubeGLES30(internalFormat, width, samples);
    else if (dimension == TextureDimension::Dim2D)
      surface = new RenderBufferGLES30(internalFormat, width, height, samples, 0);
  }
  if (surface != nullptr) surface->flags = createFlags;
  return surface;
}

RenderSurfaceHandle GfxDeviceGLES30::CreateRenderDepthSurface(GfxTextureId texture, int width, int height,
                                                              int samples, int dimension, int depthFormat,
                                                              uint32_t createFlags) {
  const bool shadowMap = (createFlags & kCreateShadowMap) != 0;
  const GLenum internalFormat = DepthFormatGLES30(depthFormat, shadowMap);
  // A choice without a format (none, or beyond the table) renders without depth.
  if (depthFormat == 0 || (createFlags & kCreateDummy) != 0 || internalFormat == GL_NONE)
    return new DummyRenderSurfaceGLES30(false, width, height);
  const bool cube = dimension == static_cast<int>(TextureDimension::DimCube);
  RenderSurfaceGLES30* surface = nullptr;
  if (texture == 0 || samples >= 2) {
    samples = ClampSamples(samples);
    surface =
        cube ? static_cast<RenderSurfaceGLES30*>(new RenderBufferCubeGLES30(internalFormat, width, samples))
             : new RenderBufferGLES30(internalFormat, width, height, samples, 0);
  } else {
    surface =
        cube ? static_cast<RenderSurfaceGLES30*>(new RenderTextureCubeGLES30(texture, internalFormat, width))
             : new RenderTexture2DGLES30(texture, internalFormat, width, height, false);
    if (shadowMap) {
      const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
      gGL.TexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      gGL.TexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
  }
  surface->colorSurface = false;
  surface->flags = createFlags;
  return surface;
}

void GfxDeviceGLES30::DestroyRenderSurface(RenderSurfaceHandle& handle) {
  RenderSurfaceGLES30* surface = AsGLES30(handle);
  if (surface == nullptr) return;
  if (m_ActiveFramebuffer != nullptr && m_ActiveFramebuffer->setup.Uses(surface))
    ActivateDefaultFramebuffer();
  // A framebuffer the cache deletes must not stay named as default or active.
  if (m_DefaultFramebuffer != nullptr && m_DefaultFramebuffer->setup.Uses(surface))
    m_DefaultFramebuffer = nullptr;
  if (m_ActiveFramebuffer != nullptr && m_ActiveFramebuffer->setup.Uses(surface)) {
    gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m_ActiveFramebuffer = nullptr;
  }
  if (m_FramebufferCache != nullptr) m_FramebufferCache->Purge(surface);
  delete surface;
  handle = nullptr;
}

void GfxDeviceGLES30::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int,
                                       int cubeFace) {
  RenderSurfaceHandle firstColor = count > 0 && colors != nullptr ? colors[0] : nullptr;
  if (IsBackBufferTarget(firstColor, depth)) {
    if (m_ActiveFramebuffer != m_DefaultFramebuffer || m_DefaultFramebuffer == nullptr)
      ActivateDefaultFramebuffer();
    return;
  }
  FramebufferSetup setup;
  setup.colorCount = std::clamp(count, 0, FramebufferSetup::kMaxColors);
  for (int slot = 0; slot < setup.colorCount; ++slot)
    setup.colors[slot] = AsGLES30(colors[slot]);
  setup.depth = AsGLES30(depth);
  setup.cubeFace = cubeFace;
  ActivateFramebuffer(GetFramebufferCache().FindOrCreate(setup));
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderColorSurface(int index) {
  if (m_ActiveFramebuffer == nullptr || index < 0 || index >= FramebufferSetup::kMaxColors) return nullptr;
  return m_ActiveFramebuffer->setup.colors[index];
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderDepthSurface() {
  return m_ActiveFramebuffer != nullptr ? m_ActiveFramebuffer->setup.depth : nullptr;
}

void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) {
  // Resolving reads the active framebuffer: without one there is nothing to resolve from.
  if (m_ActiveFramebuffer == nullptr || destination == nullptr) return;
  FramebufferSetup target;
  target.colorCount = 1;
  target.colors[0] = AsGLES30(destination);
  FramebufferGLES30* resolved = GetFramebufferCache().FindOrCreate(target);
  const FramebufferSetup& active = m_ActiveFramebuffer->setup;
  int index = 0;
  while (index < active.colorCount && active.colors[index] != source)
    ++index;
  const GLint savedReadBuffer = GetGLInteger(GL_READ_BUFFER);
  gGL.BindFramebuffer(GL_READ_FRAMEBUFFER, m_ActiveFramebuffer->name);
  gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved->name);
  gGL.ReadBuffer(ColorBufferOf(*m_ActiveFramebuffer, index));
  BlitColor(0, 0, destination->width, destination->height, 0, 0, destination->width, destination->height);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, m_ActiveFramebuffer->name);
  gGL.ReadBuffer(static_cast<GLenum>(savedReadBuffer));
}

void GfxDeviceGLES30::DiscardContents(RenderSurfaceHandle& handle) {
  RenderSurfaceGLES30* surface = AsGLES30(handle);
  if (surface == nullptr) return;
  if (m_ActiveFramebuffer == nullptr || !m_ActiveFramebuffer->setup.Uses(surface)) {
    surface->surfaceFlags |= RenderSurfaceGLES30::kDiscardAtNextBind;
    return;
  }
  const FramebufferSetup& setup = m_ActiveFramebuffer->setup;
  const bool own = m_ActiveFramebuffer->name == 0;
  GLenum attachments[6];
  int count = 0;
  for (int slot = 0; slot < setup.colorCount; ++slot)
    if (setup.colors[slot] == surface)
      attachments[count++] = own ? GL_COLOR : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(slot);
  if (setup.depth == surface) {
    if (own) {
      attachments[count++] = GL_DEPTH;
      attachments[count++] = GL_STENCIL;
    } else {
      attachments[count++] = GL_DEPTH_STENCIL_ATTACHMENT;
    }
  }
  gGL.InvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

void GfxDeviceGLES30::PrepareSurfacePair(RenderSurfaceHandle color, RenderSurfaceHandle depth) {
  if (m_ActiveFramebuffer == nullptr || depth == nullptr) return;
  FramebufferSetup setup;
  setup.colorCount = 1;
  setup.colors[0] = AsGLES30(color);
  setup.depth = AsGLES30(depth);
  FramebufferGLES30* pair = GetFramebufferCache().FindOrCreate(setup);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, pair->name);
  gGL.ReadBuffer(GL_NONE);
  gGL.BindFramebuffer(GL_READ_FRAMEBUFFER, m_ActiveFramebuffer->name);
  gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, pair->name);
  gGL.BlitFramebuffer(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, m_ActiveFramebuffer->name);
}

// --- Readback ---

bool GfxDeviceGLES30::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) {
  return ReadActiveTarget(left, bottom, width, height, rgba32);
}

bool GfxDeviceGLES30::ReadActiveTarget(int left, int bottom, int width, int height, uint8_t* rgba32) {
  GLenum format = 0;
  int index = 0;
  bool multisampled = false;
  if (m_ActiveFramebuffer != nullptr) {
    const RenderSurfaceGLES30* color = m_ActiveFramebuffer->setup.colors[0];
    if (color == nullptr || !IsScreenshotFormat(color->GetInternalFormat())) {
      ErrorString("Active FBO is not compatible with screenshots");
      return false;
    }
    format = color->GetInternalFormat();
    multisampled = color->samples > 1;
  } else {
    multisampled = BackBufferIsMultisampled();
    if (multisampled) format = GetBackBufferColorFormat();
  }
  gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!multisampled) {
    if (m_ActiveFramebuffer != nullptr) gGL.ReadBuffer(ColorBufferOf(*m_ActiveFramebuffer, index));
    gGL.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
  }
  // Multisampled pixels are resolved into a temporary framebuffer first, up to the rectangle's far corner.
  FramebufferGLES30* temporary = GetFramebufferCache().GetTemporary(format, 0, left + width, bottom + height);
  const GLuint source = m_ActiveFramebuffer != nullptr ? m_ActiveFramebuffer->name : 0;
  gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, temporary->name);
  SetSingleDrawBuffer(*temporary);
  gGL.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
  gGL.ReadBuffer(source == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index));
  BlitColor(0, 0, left + width, bottom + height, 0, 0, left + width, bottom + height);
  gGL.BindFramebuffer(GL_READ_FRAMEBUFFER, temporary->name);
  gGL.ReadBuffer(GL_COLOR_ATTACHMENT0);
  gGL.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
  RestoreActiveFramebuffer();
  gGL.ReadBuffer(m_ActiveFramebuffer != nullptr ? ColorBufferOf(*m_ActiveFramebuffer, 0) : GL_BACK);
  return true;
}

bool GfxDeviceGLES30::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                    int destX, int destY) {
  if (image.GetImageData() == nullptr || width <= 0 || height <= 0 || destX < 0 || destY < 0 ||
      destY + height > image.GetHeight())
    return false;
  if (image.GetFormat() == kFormatRGBA32 && destX == 0 && image.GetRowBytes() == width * 4)
    return CaptureScreenshot(left, bottom, width, height, image.GetRowPtr(destY));
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * 4 * static_cast<size_t>(height), 0);
  if (!CaptureScreenshot(left, bottom, width, height, pixels.data())) return false;
  ImageReference region(width, height, width * 4, kFormatRGBA32, pixels.data());
  image.BlitImageAt(destX, destY, region);
  return true;
}

void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceHandle handle, int x, int y, int width, int height) {
  RenderSurfaceGLES30* destination = AsGLES30(handle);
  if (destination == nullptr) return;
  if (destination->samples >= 2) {
    ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
    return;
  }
  GLenum sourceFormat = 0;
  int sourceSamples = 1;
  int sourceWidth = x + width, sourceHeight = y + height;
  if (m_ActiveFramebuffer != nullptr) {
    const RenderSurfaceGLES30* color = m_ActiveFramebuffer->setup.colors[0];
    if (color == nullptr) return;  // nothing to grab from a depth-only target
    sourceFormat = color->GetInternalFormat();
    sourceSamples = color->samples;
    sourceWidth = color->width;
    sourceHeight = color->height;
  } else {
    sourceSamples = BackBufferIsMultisampled() ? 2 : 1;
    sourceFormat = GetBackBufferColorFormat();
  }
  const GLenum destinationFormat = destination->GetInternalFormat();
  if (IsIntegerFormat(sourceFormat) != IsIntegerFormat(destinationFormat)) {
    ErrorString(
        "GrabIntoRenderTexture(): Conversion between integer and non-integer RenderSurfaces is not "
        "supported");
    return;
  }
  if (destination->GetKind() == RenderSurfaceGLES30::kTexture2D && m_ActiveFramebuffer == nullptr &&
      sourceSamples < 2 && CanCopy(sourceFormat, destinationFormat)) {
    SetTexture(2, 0, 0, destination->textureID, TextureDimension::Dim2D, kNoMipBiasGLES3);
    gGL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
  } else {
    FramebufferSetup setup;
    setup.colorCount = 1;
    setup.colors[0] = destination;
    FramebufferGLES30* target = GetFramebufferCache().FindOrCreate(setup);
    const GLuint source = m_ActiveFramebuffer != nullptr ? m_ActiveFramebuffer->name : 0;
    const GLenum readBuffer = source == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0;
    if (sourceSamples >= 2 && (sourceFormat != destinationFormat || x != 0 || y != 0)) {
      FramebufferGLES30* temporary =
          GetFramebufferCache().GetTemporary(sourceFormat, 0, sourceWidth, sourceHeight);
      gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, temporary->name);
      SetSingleDrawBuffer(*temporary);
      gGL.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
      gGL.ReadBuffer(readBuffer);
      BlitColor(0, 0, sourceWidth, sourceHeight, 0, 0, sourceWidth, sourceHeight);
      gGL.BindFramebuffer(GL_READ_FRAMEBUFFER, temporary->name);
      gGL.ReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
      gGL.BindFramebuffer(GL_READ_FRAMEBUFFER, source);
      gGL.ReadBuffer(readBuffer);
    }
    gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
    SetSingleDrawBuffer(*target);
    BlitColor(x, y, x + width, y + height, 0, 0, width, height);
  }
  RestoreActiveFramebuffer();
  gGL.ReadBuffer(m_ActiveFramebuffer != nullptr ? ColorBufferOf(*m_ActiveFramebuffer, 0) : GL_BACK);
}
