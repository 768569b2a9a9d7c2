// The OpenGL ES 3 device: creation, the state it adds to the OpenGL ES 2 device's, frames, GPU skinning
// and the handling of a lost context.
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/GLES3Caps.h"
#include "Runtime/GfxDevice/OpenGLES3/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/OpenGLES3/VBOGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLESCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/OpenGLESCommon/ReloadGraphicsResources.h"
#include "Runtime/Platform/DeviceServices.h"

namespace {

constexpr int kGLSLVersionGLES3 = 300;
// The two stand-ins for the back buffer until the shell installs its default framebuffer.
RenderSurfaceGLES30* g_BackBufferColor = nullptr;
RenderSurfaceGLES30* g_BackBufferDepth = nullptr;

}  // namespace

GfxDeviceGLES30* CreateGLES30GfxDevice() {
  if (!InitializeGLESContext(3) || !ResolveGLCoreFunctions()) return nullptr;
  ResetGLExtensionCache();
  InitGLES30Caps(GetDeviceCaps());
  return new GfxDeviceGLES30();
}

void SetGLES30BackBufferSize(int width, int height) {
  for (RenderSurfaceGLES30* surface : {g_BackBufferColor, g_BackBufferDepth}) {
    if (surface == nullptr) continue;
    surface->width = width;
    surface->height = height;
  }
}

GfxDeviceGLES30::GfxDeviceGLES30() : GfxDeviceGLES20(kGLSLVersionGLES3, GL_NEVER) {
  PrintfConsole("Creating OpenGL ES 3.0 graphics device\n");
  RegisterGpuProgramCreator(kGpuProgramGLES2, &CreateGlslGpuProgramGLES);
  OnCreate();
  InvalidateState();
  m_Renderer = kRendererGLES30;
  m_UsesOpenGLClipSpace = true;
  m_TextureOriginBottomLeft = true;
  m_DeviceFlagA = true;
  m_DeviceFlagB = false;
  m_DummyColor = new DummyRenderSurfaceGLES30(true, 0, 0);
  m_DummyDepth = new DummyRenderSurfaceGLES30(false, 0, 0);
  m_DummyColor->backBuffer = m_DummyDepth->backBuffer = true;
  SetBackBufferColorSurface(m_DummyColor);
  SetBackBufferDepthSurface(m_DummyDepth);
  g_BackBufferColor = m_DummyColor;
  g_BackBufferDepth = m_DummyDepth;
}

GfxDeviceGLES30::~GfxDeviceGLES30() {
  ForgetTransformFeedbackPrograms();
  GetFFCaches().Clear();
  m_UniformBuffers.Clear();
  ResetImmediateState();
  delete m_DynamicVBO3;
  // The display's records belong to the device that shows the display.
  const bool showsDisplay =
      m_DefaultFramebuffer != nullptr && m_DefaultFramebuffer == GetProcessDefaultFramebufferGLES30();
  delete m_FramebufferCache;
  m_FramebufferCache = nullptr;
  if (showsDisplay) ReleaseContextFramebufferGLES30();
  if (g_BackBufferColor == m_DummyColor) g_BackBufferColor = g_BackBufferDepth = nullptr;
  delete m_DummyColor;
  delete m_DummyDepth;
  ReleaseGLESContext(8);
}

bool GfxDeviceGLES30::ActiveTargetHasColor() const {
  if (m_ActiveFramebuffer == nullptr) return true;
  const FramebufferSetup& setup = m_ActiveFramebuffer->setup;
  for (int slot = 0; slot < setup.colorCount; ++slot)
    if (setup.colors[slot] != nullptr && !setup.colors[slot]->IsDummy()) return true;
  // The default framebuffer's colour stand-in is the display's colour buffer.
  return m_ActiveFramebuffer == m_DefaultFramebuffer;
}

int GfxDeviceGLES30::ActiveColorSamples() const {
  if (m_ActiveFramebuffer == nullptr || m_ActiveFramebuffer->setup.colors[0] == nullptr) return 1;
  return m_ActiveFramebuffer->setup.colors[0]->samples;
}

void GfxDeviceGLES30::SendViewport() {
  gGL.Viewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
}

void GfxDeviceGLES30::SendScissor() {
  gGL.Scissor(m_Scissor[0], m_Scissor[1], m_Scissor[2], m_Scissor[3]);
}

void GfxDeviceGLES30::SetConstantBufferInfo(int nameId, int size) {
  m_UniformBuffers.FindOrCreate(nameId, size);
}

// --- Buffers and skinning ---

VBO* GfxDeviceGLES30::CreateVBO() {
  auto* vbo = new GLES3VBO();
  LinkVBO(*vbo);
  return vbo;
}

void GfxDeviceGLES30::DeleteVBO(VBO* vbo) {
  if (vbo == nullptr) return;
  vbo->RemoveFromList();
  delete vbo;
}

DynamicVBO& GfxDeviceGLES30::GetDynamicVBO() {
  if (m_DynamicVBO3 == nullptr) m_DynamicVBO3 = new DynamicGLES3VBO();
  return *m_DynamicVBO3;
}

GPUSkinningInfo* GfxDeviceGLES30::CreateGPUSkinningInfo() {
  if (!GetDeviceCaps().hasTransformFeedbackSkinning) return nullptr;
  return new TransformFeedbackSkinningInfo();
}

void GfxDeviceGLES30::DeleteGPUSkinningInfo(GPUSkinningInfo* info) {
  delete info;
}

void GfxDeviceGLES30::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) {
  if (info != nullptr) info->SkinMesh(lastThisFrame);
}

void GfxDeviceGLES30::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices,
                                           const void* influences, bool dirty) {
  if (info != nullptr) info->UpdateSourceData(vertices, influences, dirty);
}

void GfxDeviceGLES30::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) {
  if (info != nullptr) info->UpdateSourceBones(boneCount, poses);
}

// --- Frames ---

void GfxDeviceGLES30::BeginFrame() {
  m_InsideFrame = true;
  if (!GetDeviceCaps().clearOnLoad) return;
  // Clearing everything at frame start lets a tiled GPU skip loading the previous contents.
  if (m_ActiveFramebuffer != m_DefaultFramebuffer || m_ActiveFramebuffer == nullptr)
    ActivateDefaultFramebuffer();
  const bool scissor = m_ScissorEnabled == 1;
  if (scissor) gGL.Disable(GL_SCISSOR_TEST);
  gGL.Viewport(0, 0, 4096, 4096);
  gGL.ClearColor(0, 0, 0, 1);
  gGL.ClearStencil(0);
  gGL.ClearDepthf(1);
  gGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  SendViewport();
  if (scissor) gGL.Enable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES30::EndFrame() {
  if (m_ActiveFramebuffer == nullptr) {
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    gGL.InvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
  }
  GetBufferManagerGLES30().FrameStep();
  m_InsideFrame = false;
}

void GfxDeviceGLES30::RecreateResourcesAfterContextLoss() {
  GetBufferManagerGLES30().ForgetAll();
  ForEachVBO([](VBO& vbo) { vbo.Recreate(); });
  if (m_DynamicVBO3 != nullptr) m_DynamicVBO3->Recreate();
  if (m_ImmediateQuadIndices != nullptr) {
    m_ImmediateQuadIndices->ForgetName();
    delete m_ImmediateQuadIndices;
    m_ImmediateQuadIndices = nullptr;
  }
  ReloadGraphicsResources(kReloadAllGraphicsResources);
  GetFFCaches().Clear();
  if (m_FramebufferCache != nullptr) m_FramebufferCache->ForgetAll();
  m_ActiveFramebuffer = m_DefaultFramebuffer = nullptr;
  InvalidateState();
}
