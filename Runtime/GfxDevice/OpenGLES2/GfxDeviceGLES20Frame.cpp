// The OpenGL ES 2 device: immediate mode, render targets and readback, vertex buffers, frames and the
// handling of a lost context.
#include <algorithm>
#include <cstring>

#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/AllocationRegistry.h"
#include "Runtime/GfxDevice/GfxAllocationKeys.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLES2/RenderSurfaceGLES2.h"
#include "Runtime/GfxDevice/OpenGLES2/TextureUploadGLES2.h"
#include "Runtime/GfxDevice/OpenGLES2/VBOGLES2.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/ReloadGraphicsResources.h"
#include "Runtime/Platform/DeviceServices.h"

namespace {

constexpr size_t kBatchVertexLimit = 2043;
constexpr int kTexCoordUnits = 8;
constexpr GLsizeiptr kQuadElementBytes = 12288;

uint8_t PackChannel(float value) {
  if (!(value >= 0.0f)) return 0;  // below 0, and NaN
  if (value > 1.0f) return 255;
  return static_cast<uint8_t>(value * 255.0f);
}

RenderSurfaceGLES2* AsGLES2(RenderSurfaceHandle surface) {
  return static_cast<RenderSurfaceGLES2*>(surface);
}

}  // namespace

// --- Immediate mode ---

void GfxDeviceGLES20::ResetImmediateState() {
  if (m_QuadElementBuffer != 0) {
    UnregisterAllocation(VertexBufferAllocationKey(m_QuadElementBuffer));
    gGL.DeleteBuffers(1, &m_QuadElementBuffer);
    m_QuadElementBuffer = 0;
  }
  m_ImmediateVertices.clear();
  std::memset(&m_ImmediateTemplate, 0, sizeof(m_ImmediateTemplate));
}

void GfxDeviceGLES20::ImmediateBegin(int primitive) {
  m_ImmediatePrimitive = primitive;
  m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::ImmediateVertex(float x, float y, float z) {
  const size_t count = m_ImmediateVertices.size();
  const size_t boundary = m_ImmediatePrimitive == kPrimitiveTriangles ? 3 : 4;
  // Long batches are cut at a primitive boundary, so that the quad element buffer always suffices.
  if (count > kBatchVertexLimit && count % boundary == 0) {
    const int primitive = m_ImmediatePrimitive;
    ImmediateEnd();
    ImmediateBegin(primitive);
  }
  m_ImmediateTemplate.position[0] = x;
  m_ImmediateTemplate.position[1] = y;
  m_ImmediateTemplate.position[2] = z;
  m_ImmediateVertices.push_back(m_ImmediateTemplate);
}

void GfxDeviceGLES20::ImmediateNormal(float x, float y, float z) {
  m_ImmediateTemplate.normal[0] = x;
  m_ImmediateTemplate.normal[1] = y;
  m_ImmediateTemplate.normal[2] = z;
}

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a) {
  const uint8_t bytes[4] = {PackChannel(r), PackChannel(g), PackChannel(b), PackChannel(a)};
  std::memcpy(&m_ImmediateTemplate.color, bytes, sizeof(bytes));
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z) {
  for (float* coordinate : m_ImmediateTemplate.texCoords) {
    coordinate[0] = x;
    coordinate[1] = y;
    coordinate[2] = z;
  }
}

void GfxDeviceGLES20::ImmediateTexCoord(int unit, float x, float y, float z) {
  if (unit < 0 || unit >= kTexCoordUnits) {
    ErrorString("Invalid unit for texcoord");
    return;
  }
  m_ImmediateTemplate.texCoords[unit][0] = x;
  m_ImmediateTemplate.texCoords[unit][1] = y;
  m_ImmediateTemplate.texCoords[unit][2] = z;
}

void GfxDeviceGLES20::ImmediateEnd() {
  if (m_ImmediateVertices.empty()) return;
  DrawImmediateBatch();
  m_ImmediateVertices.clear();
}

void GfxDeviceGLES20::DrawImmediateBatch() {
  const int64_t start = GetAbsoluteTicks();
  const DeviceCaps& caps = GetDeviceCaps();
  DisableAllVertexAttribArrays();
  // This device draws immediate vertices from client memory (the buffer rings serve the other drivers).
  const auto* base = reinterpret_cast<const uint8_t*>(m_ImmediateVertices.data());
  const bool quads = m_ImmediatePrimitive == kPrimitiveQuads;
  if (quads && m_QuadElementBuffer == 0) {
    gGL.GenBuffers(1, &m_QuadElementBuffer);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadElementBuffer);
    gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, kQuadElementBytes, m_QuadIndices.data(), GL_STATIC_DRAW);
    gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    RegisterAllocation(VertexBufferAllocationKey(m_QuadElementBuffer), kQuadElementBytes, nullptr, __FILE__,
                       __LINE__);
  }
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? m_QuadElementBuffer : 0);
  constexpr GLsizei kStride = sizeof(ImmediateVertexData);
  const auto attribute = [&](GLuint location, GLint components, GLenum type, GLboolean normalized,
                             size_t offset) {
    gGL.VertexAttribPointer(location, components, type, normalized, kStride, base + offset);
    gGL.EnableVertexAttribArray(location);
  };
  attribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(ImmediateVertexData, position));
  attribute(2, 3, GL_FLOAT, GL_FALSE, offsetof(ImmediateVertexData, normal));
  attribute(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImmediateVertexData, color));
  for (int unit = 0; unit < std::min(caps.maxTexCoords, kTexCoordUnits); ++unit)
    if (3 + unit < caps.maxVertexAttribs)
      attribute(static_cast<GLuint>(3 + unit), 3, GL_FLOAT, GL_FALSE,
                offsetof(ImmediateVertexData, texCoords) + static_cast<size_t>(unit) * 3 * sizeof(float));
  SetPrimitiveTypeForDraw(m_ImmediatePrimitive == kPrimitiveLines ? kPrimitiveLines : kPrimitiveTriangles);
  SetVertexColorPresent(true);
  BeforeDrawCall(true);

  const GLsizei count = static_cast<GLsizei>(m_ImmediateVertices.size());
  int primitives = -1;
  switch (m_ImmediatePrimitive) {
    case kPrimitiveTriangles:
      gGL.DrawArrays(GL_TRIANGLES, 0, count);
      primitives = count / 3;
      break;
    case kPrimitiveTriangleStrip:
      gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, count);
      primitives = count - 2;
      break;
    case kPrimitiveQuads:
      gGL.DrawElements(GL_TRIANGLES, count / 2 * 3, GL_UNSIGNED_SHORT, nullptr);
      primitives = count / 2;
      break;
    case kPrimitiveLines:
      gGL.DrawArrays(GL_LINES, 0, count);
      primitives = count / 2;
      break;
  }
  if (primitives >= 0) m_Stats.AddDrawCall(primitives, count, start);
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  DisableAllVertexAttribArrays();
}

// --- Render targets and readback ---

void GfxDeviceGLES20::MakeFramebufferNames(int count) {
  if (!GetDeviceCaps().hasRenderToTexture) return;
  for (int i = 0; i < count; ++i)
    if (m_Framebuffers[i] == 0) gGL.GenFramebuffers(1, &m_Framebuffers[i]);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(GfxTextureId texture, int width, int height,
                                                              int samples, int, TextureDimension dimension,
                                                              int format, uint32_t createFlags) {
  return GLES2RenderTargets::Get().CreateColorSurface(texture, width, height, static_cast<int>(dimension),
                                                      createFlags, format, samples);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(GfxTextureId texture, int width, int height,
                                                              int samples, int, int depthFormat,
                                                              uint32_t createFlags) {
  return GLES2RenderTargets::Get().CreateDepthSurface(texture, width, height, createFlags, depthFormat,
                                                      samples);
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& surface) {
  if (surface == nullptr) return;
  GLES2RenderTargets::Get().DestroySurface(AsGLES2(surface));
  surface = nullptr;
  InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                       int mipLevel, int cubeFace) {
  MakeFramebufferNames(1);
  if (GLES2RenderTargets::Get().SetRenderTargets(count, colors, depth, mipLevel, cubeFace))
    m_CurrentBlend = nullptr;
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) {
  MakeFramebufferNames(2);
  GLES2RenderTargets::Get().ResolveColorSurface(AsGLES2(source), AsGLES2(destination));
}

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& surface) {
  GLES2RenderTargets::Get().DiscardContents(AsGLES2(surface));
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int index) {
  return GLES2RenderTargets::Get().GetActiveColor(index);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface() {
  return GLES2RenderTargets::Get().GetActiveDepth();
}

bool GfxDeviceGLES20::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) {
  gGL.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
  return true;
}

bool GfxDeviceGLES20::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                    int destX, int destY) {
  MakeFramebufferNames(2);
  return ReadbackImageGLES2(image, left, bottom, width, height, destX, destY);
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle surface, int x, int y, int width,
                                            int height) {
  MakeFramebufferNames(2);
  GLES2RenderTargets::Get().GrabIntoRenderTexture(AsGLES2(surface), x, y, width, height);
}

int GfxDeviceGLES20::GetDefaultRTFormat() const {
  const int format = GLES2RenderTargets::Get().GetBackBufferFormat();
  return GetDeviceCaps().supportsRenderTextureFormat[format] ? format : 0;
}

int GfxDeviceGLES20::GetDefaultHDRRTFormat() const {
  constexpr int kARGBHalf = 2;
  return GetDeviceCaps().supportsRenderTextureFormat[kARGBHalf] ? kARGBHalf : GetDefaultRTFormat();
}

// --- Vertex buffers ---

VBO* GfxDeviceGLES20::CreateVBO() {
  auto* vbo = new GLES2VBO();
  LinkVBO(*vbo);
  return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo) {
  if (vbo == nullptr) return;
  vbo->RemoveFromList();
  delete vbo;
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO() {
  if (m_DynamicVBO == nullptr) m_DynamicVBO = new DynamicGLES2VBO();
  return *m_DynamicVBO;
}

// --- Frames ---

void GfxDeviceGLES20::BeginFrame() {
  m_InsideFrame = true;
  GLES2RenderTargets& targets = GLES2RenderTargets::Get();
  targets.GetBackBufferColor()->clearRequested = true;
  targets.GetBackBufferDepth()->clearRequested = true;
  targets.MakeBackBufferPending();
  m_CurrentBlend = nullptr;
}

void GfxDeviceGLES20::EndFrame() {
  GLES2RenderTargets::Get().EndFrameDiscard();
  if (GetDeviceCaps().finishBeforeUpload) m_FinishedThisFrame = false;
  m_InsideFrame = false;
}

void GfxDeviceGLES20::PresentFrame() {
  PlatformFramePresented();
}

bool GfxDeviceGLES20::IsValidState() {
  return IsGLESContextValid();
}

bool GfxDeviceGLES20::HandleInvalidState() {
  bool recreated = false;
  if (!CheckGLESContextLost(&recreated)) return false;
  if (recreated) RecreateResourcesAfterContextLoss();
  InvalidateState();
  return true;
}

void GfxDeviceGLES20::FinishRendering() {
  gGL.Finish();
}

void GfxDeviceGLES20::AcquireThreadOwnership() {
  MakeGLESContextCurrent();
}

void GfxDeviceGLES20::ReleaseThreadOwnership() {
  ClearGLESContext();
}

// --- Context loss ---

void GfxDeviceGLES20::UpdateBackBufferDepthFormat() {
  GLint depthBits = 0;
  gGL.GetIntegerv(GL_DEPTH_BITS, &depthBits);
  SetBackBufferDepthFormat(depthBits == 0 ? 0 : depthBits == 16 ? 1 : 2);
}

void GfxDeviceGLES20::RecreateResourcesAfterContextLoss() {
  ForEachVBO([](VBO& vbo) { vbo.UnloadBuffers(); });
  if (m_DynamicVBO != nullptr) m_DynamicVBO->Recreate();
  ReloadGraphicsResources(kReloadAllGraphicsResources);
  GetFFCaches().Clear();
  GLES2RenderTargets::Get().ForgetFramebuffers();
  m_Framebuffers[0] = m_Framebuffers[1] = 0;
  // The quad element buffer is gone with the context; InvalidateState must not delete a stranger's name.
  m_QuadElementBuffer = 0;
  InvalidateState();
}
