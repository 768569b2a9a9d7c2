#include "Runtime/Platform/Rendering/SurfaceBridgeGLES.h"

#include <algorithm>
#include <map>
#include <utility>

#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxTextureIdMap.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/RenderSurfaceGLES2.h"
#include "Runtime/GfxDevice/OpenGLES3/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Shaders/Parser/ParseTree.h"

namespace {

bool UsesGLES2Device(int api) {
  return api == 1 || api == 2;
}

// The framebuffer registered for each OpenGL ES 2 pair.
std::map<std::pair<RenderSurfaceHandle, RenderSurfaceHandle>, GLuint>& GLES2PairFramebuffers() {
  static std::map<std::pair<RenderSurfaceHandle, RenderSurfaceHandle>, GLuint> framebuffers;
  return framebuffers;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
RenderSurfaceGLES2* FillGLES2Surface(RenderSurfaceHandle existing, uint32_t texture, uint32_t renderbuffer,
                                     int width, int height, int samples, bool backbuffer) {
  auto* surface = existing != nullptr ? static_cast<RenderSurfaceGLES2*>(existing) : new RenderSurfaceGLES2();
  if (surface->textureID == 0) surface->textureID = GetRealGfxDevice().CreateTextureID();
  if (texture != 0) GetGfxTextureIdMap().Insert(surface->textureID, texture);
  surface->renderbuffer = renderbuffer;
  surface->width = width;
  surface->height = height;
  surface->samples = std::clamp(samples, 1, std::max(GetDeviceCaps().maxSamples, 1));
  surface->backBuffer = backbuffer;
  return surface;
}

void DestroyGLES2Surface(RenderSurfaceHandle surface) {
  if (surface == nullptr) return;
  auto& framebuffers = GLES2PairFramebuffers();
  for (auto entry = framebuffers.begin(); entry != framebuffers.end();) {
    const bool uses = entry->first.first == surface || entry->first.second == surface;
    entry = uses ? framebuffers.erase(entry) : std::next(entry);
  }
  delete static_cast<RenderSurfaceGLES2*>(surface);
}

// The OpenGL ES 3 device makes a new record for a re-made surface (keeping the old one's texture ID): the old
// record is freed without the GL objects it names, which belong to the shell or to the new record.
RenderSurfaceHandle ReplaceGLES30Surface(RenderSurfaceHandle existing, RenderSurfaceHandle made) {
  if (existing == nullptr || existing == made) return made;
  RenderSurfaceGLES30* old = AsGLES30(existing);
  if (old->GetKind() == RenderSurfaceGLES30::kRenderbuffer)
    static_cast<RenderBufferGLES30*>(old)->ForgetName();
  old->textureID = 0;
  delete old;
  return made;
}

}  // namespace

RenderSurfaceHandle PlatformCreateColorSurfaceGLES(int api, RenderSurfaceHandle existing, uint32_t texture,
                                                   uint32_t renderbuffer, int width, int height,
                                                   bool use32bitColor, int samples, bool backbuffer) {
  if (!UsesGLES2Device(api))
    return ReplaceGLES30Surface(existing,
                                CreateNativeColorSurfaceGLES30(existing, texture, renderbuffer, width, height,
                                                               use32bitColor, samples, backbuffer));
  RenderSurfaceGLES2* surface =
      FillGLES2Surface(existing, texture, renderbuffer, width, height, samples, backbuffer);
  constexpr int kRGBA32 = 0;
  constexpr int kRGB565 = 4;
  surface->format = use32bitColor ? kRGBA32 : kRGB565;
  surface->colorSurface = true;
  return surface;
}

RenderSurfaceHandle PlatformCreateDepthSurfaceGLES(int api, RenderSurfaceHandle existing, uint32_t texture,
                                                   uint32_t renderbuffer, int width, int height,
                                                   bool use24bitDepth, int samples, bool backbuffer) {
  if (!UsesGLES2Device(api))
    return ReplaceGLES30Surface(existing,
                                CreateNativeDepthSurfaceGLES30(existing, texture, renderbuffer, width, height,
                                                               use24bitDepth, samples, backbuffer));
  RenderSurfaceGLES2* surface =
      FillGLES2Surface(existing, texture, renderbuffer, width, height, samples, backbuffer);
  constexpr int k16BitDepth = 1;
  constexpr int k24BitDepth = 2;
  surface->format = use24bitDepth ? k24BitDepth : k16BitDepth;
  surface->colorSurface = false;
  surface->packedDepthStencil = use24bitDepth && GetDeviceCaps().hasPackedDepthStencil;
  return surface;
}

void PlatformDestroyColorSurfaceGLES(int api, RenderSurfaceHandle surface) {
  if (surface == nullptr) return;
  if (UsesGLES2Device(api))
    DestroyGLES2Surface(surface);
  else
    DestroyNativeColorSurfaceGLES30(surface);
}

void PlatformDestroyDepthSurfaceGLES(int api, RenderSurfaceHandle surface) {
  if (surface == nullptr) return;
  if (UsesGLES2Device(api))
    DestroyGLES2Surface(surface);
  else
    DestroyNativeDepthSurfaceGLES30(surface);
}

void PlatformRegisterFramebufferGLES(int api, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                     uint32_t framebuffer) {
  if (UsesGLES2Device(api))
    GLES2PairFramebuffers()[{color, depth}] = framebuffer;
  else
    CreateNativeFramebufferGLES30(color, depth, framebuffer);
}

void PlatformSetBackbufferGLES(int api, RenderSurfaceHandle color, RenderSurfaceHandle depth) {
  if (!UsesGLES2Device(api)) {
    BindDefaultFramebufferGLES30(color, depth);
    return;
  }
  // The OpenGL ES 2 device has one back-buffer record pair; the shell's pair lends it its framebuffer and
  // size.
  const auto found = GLES2PairFramebuffers().find({color, depth});
  const GLuint framebuffer = found != GLES2PairFramebuffers().end() ? found->second : 0;
  GLES2RenderTargets::Get().UseDisplayFramebuffer(framebuffer, color != nullptr ? color->width : 0,
                                                  color != nullptr ? color->height : 0);
}

void PlatformSurfaceRecreated(RenderSurfaceHandle color, RenderSurfaceHandle depth) {
  // Metal surfaces are not made on this platform: every API here is an OpenGL ES one.
  PlatformSetBackbufferGLES(PlatformRenderingApi(), color, depth);
  if (color != nullptr) SetScreenSize(color->width, color->height);
}

namespace {

void SetIdentityTransforms(GfxDevice& device) {
  float identity[16] = {};
  for (int i = 0; i < 16; i += 5)
    identity[i] = 1.0f;
  device.SetWorldMatrix(identity);
  device.SetViewMatrix(identity);
  Matrix4x4f projection;
  projection.SetIdentity();
  device.SetProjectionMatrix(projection);
}

// One fixed-function stage that outputs the texture alone.
void UseTextureAlone(GfxDevice& device, GfxTextureId texture) {
  ShaderKit::ParserTextureStage stage;
  constexpr uint32_t kReplaceWithTexture = 0x01010000u;
  stage.colorCombiner = kReplaceWithTexture;
  stage.alphaCombiner = kReplaceWithTexture;
  TextureCombinersHandle combiners{1, &stage};
  TexEnvData entry;
  entry.textureID = texture;
  entry.flags = 2 | TexEnvData::kIdentityMatrix;
  for (int i = 0; i < 16; ++i)
    entry.matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
  const float white[1][4] = {{1, 1, 1, 1}};
  static_cast<GfxThreadableDevice&>(device).SetTextureCombinersThreadable(&combiners, &entry, white);
}

void DrawTexturedQuad(GfxDevice& device) {
  device.ImmediateBegin(kPrimitiveQuads);
  const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& corner : corners) {
    device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
    device.ImmediateVertex(corner[0] * 2.0f - 1.0f, corner[1] * 2.0f - 1.0f, 0.0f);
  }
  device.ImmediateEnd();
}

}  // namespace

void PlatformBlitToScreenGLES(uint32_t texture, int sourceWidth, int sourceHeight, int targetWidth,
                              int targetHeight) {
  RenderManager& renderManager = GetRenderManager();
  const WindowRect savedRect = renderManager.GetWindowRect();
  renderManager.SetWindowRect(
      {0.0f, 0.0f, static_cast<float>(targetWidth), static_cast<float>(targetHeight)});

  LowerResBlitTexture& blitTexture = GetLowerResBlitTexture();
  blitTexture.SetFrameSize(sourceWidth, sourceHeight, false);
  const GfxTextureId blitID = blitTexture.GetTextureID();
  GetGfxTextureIdMap().Insert(blitID, texture);

  GfxDevice& device = GetRealGfxDevice();
  device.SetViewport(0, 0, targetWidth, targetHeight);
  constexpr uint32_t kClearColor = 1;
  const float transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  device.Clear(kClearColor, transparent, 0.0f, 0);
  DepthStateDesc depth;
  depth.depthWrite = false;
  depth.depthFunc = kCompareDisabled;
  device.SetDepthState(device.CreateDepthState(depth));
  device.SetTextureParams(blitID, TextureDimension::Dim2D, FilterModeKind::Bilinear, 1, 1, false, 0);
  SetIdentityTransforms(device);
  UseTextureAlone(device, blitID);
  DrawTexturedQuad(device);

  renderManager.SetWindowRect(savedRect);
}
