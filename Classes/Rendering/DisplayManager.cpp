#include "Classes/Rendering/DisplayManager.h"

#include <algorithm>

#include "Classes/Rendering/DisplayPresenterGLES.h"
#include "Classes/Rendering/GLESSurface.h"
#include "Platform/GLES/EGLContext.h"
#include "Platform/GLES/MainDisplay.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Platform/Rendering/DisplaySettingsBridge.h"

namespace {

DisplayManager* g_DisplayManager = nullptr;
DisplayManager::DisplayListHandler g_DisplayListHandler = nullptr;
DisplayManager::DisconnectHandler g_DisconnectHandler = nullptr;

// The context for a display's drawable of the size: the main context with a drawable of its own, or, without
// a main context, a new one of the first allowed OpenGL ES version that can be made.
GLESContext* CreateEAGLContextForDisplay(GLESContext* mainContext, int width, int height) {
  if (mainContext != nullptr) return CreateSharedGLESContext(mainContext, width, height);
  for (const int api : {apiOpenGLES3, apiOpenGLES2}) {
    if (!PlatformAllowsRenderingApi(api)) continue;
    if (GLESContext* context = CreateGLESContext(api, width, height)) return context;
  }
  return nullptr;
}

}  // namespace

DisplayConnection::DisplayConnection(const ShellScreen* screen) : m_Screen(screen) {
  updateScreenSize();
}

DisplayConnection::~DisplayConnection() {
  DestroySurface();
}

void DisplayConnection::updateScreenSize() {
  m_ScreenWidth = m_Screen->pointWidth * m_Screen->scale;
  m_ScreenHeight = m_Screen->pointHeight * m_Screen->scale;
}

void DisplayConnection::initRendering() {
  if (m_Surface != nullptr) return;
  m_Surface = std::make_unique<OrvexDisplaySurfaceGLES>();
  GLESContext* context = CreateEAGLContextForDisplay(
      OrvexGetMainEAGLContext(), static_cast<int>(m_ScreenWidth), static_cast<int>(m_ScreenHeight));
  m_Surface->layer = context;
  m_Surface->context = context;
  m_Surface->api = OrvexSelectedRenderingAPI();
}

void DisplayConnection::recreateSurface(RenderingSurfaceParams params) {
  initRendering();
  updateScreenSize();
  OrvexDisplaySurfaceGLES& surface = *m_Surface;
  const uint32_t oldSystemWidth = surface.systemWidth;
  const uint32_t oldSystemHeight = surface.systemHeight;
  const int32_t oldSampleCount = surface.msaaSampleCount;
  const int32_t oldUseTextureCache = surface.useTextureCache;
  const int32_t oldUse24bitDepth = surface.use24bitDepth;
  const uint32_t oldTargetWidth = surface.targetWidth;
  const uint32_t oldTargetHeight = surface.targetHeight;
  const bool multisample = GetGLESExtensionFlags().multisample;

  const auto systemWidth = static_cast<uint32_t>(m_ScreenWidth);
  const auto systemHeight = static_cast<uint32_t>(m_ScreenHeight);
  const bool systemSizeChanged = systemWidth != oldSystemWidth || systemHeight != oldSystemHeight;
  const bool sampleCountChanged = multisample && params.msaaSampleCount != oldSampleCount;
  const bool targetSizeChanged =
      (params.renderWidth > 0 && static_cast<uint32_t>(params.renderWidth) != oldTargetWidth) ||
      (params.renderHeight > 0 && static_cast<uint32_t>(params.renderHeight) != oldTargetHeight) ||
      (params.renderWidth <= 0 && oldTargetWidth != oldSystemWidth) ||
      (params.renderHeight <= 0 && oldTargetHeight != oldSystemHeight);

  surface.use32bitColor = params.use32bitColor ? 1 : 0;
  surface.use24bitDepth = params.use24bitDepth ? 1 : 0;
  surface.useTextureCache = params.useTextureCache ? 1 : 0;
  surface.systemWidth = systemWidth;
  surface.systemHeight = systemHeight;
  surface.targetWidth = params.renderWidth > 0 ? static_cast<uint32_t>(params.renderWidth) : systemWidth;
  surface.targetHeight = params.renderHeight > 0 ? static_cast<uint32_t>(params.renderHeight) : systemHeight;
  surface.msaaSampleCount = multisample ? params.msaaSampleCount : 0;

  const bool anyChange = systemSizeChanged || sampleCountChanged || targetSizeChanged;
  const bool systemSurfaceNeeded = systemSizeChanged || surface.systemFramebuffer == 0;
  const bool targetUnchanged = oldUseTextureCache == surface.useTextureCache && !anyChange;
  if (systemSurfaceNeeded) CreateSystemRenderingSurfaceGLES(&surface);
  if (!targetUnchanged) CreateRenderingSurfaceGLES(&surface);
  if (oldUse24bitDepth != surface.use24bitDepth || anyChange) CreateSharedDepthbufferGLES(&surface);
  if (systemSurfaceNeeded || !targetUnchanged) CreateEngineSurfacesGLES(&surface);
}

void DisplayConnection::present(OrvexDisplaySurfaceGLES* mainSurface) {
  PreparePresentGLES(m_Surface.get(), mainSurface);
  PresentGLES(m_Surface.get());
  if (!m_NeedRecreateSurface) return;
  const OrvexDisplaySurfaceGLES& surface = *m_Surface;
  recreateSurface({surface.msaaSampleCount, static_cast<int32_t>(m_RequestedWidth),
                   static_cast<int32_t>(m_RequestedHeight), surface.use32bitColor != 0,
                   surface.use24bitDepth != 0, surface.textureCache != nullptr});
  m_NeedRecreateSurface = false;
  m_RequestedWidth = static_cast<float>(m_Surface->targetWidth);
  m_RequestedHeight = static_cast<float>(m_Surface->targetHeight);
}

void DisplayConnection::requestRenderingResolution(float width, float height) {
  m_RequestedWidth = width;
  m_RequestedHeight = height;
  m_NeedRecreateSurface = true;
}

void DisplayConnection::DestroySurface() {
  if (m_Surface == nullptr) return;
  OrvexDisplaySurfaceGLES* surface = m_Surface.get();
  GLESContext* context = surface->context;
  DestroySystemRenderingSurfaceGLES(surface);
  DestroyRenderingSurfaceGLES(surface);
  DestroySharedDepthbufferGLES(surface);
  DestroyEngineSurfacesGLES(surface);
  if (context != nullptr) {
    EAGLContextSetCurrentAutoRestore current(context);
    ForgetDrawablePresenter(context);
  }
  surface->layer = nullptr;
  surface->context = nullptr;
  m_Surface.reset();
  if (context == nullptr) return;
  if (GetCurrentGLESContext() == context) SetCurrentEAGLContext(nullptr);
  DestroyGLESContext(context);
}

DisplayManager::DisplayManager(const std::vector<const ShellScreen*>& screens) {
  for (const ShellScreen* screen : screens)
    registerScreen(screen);
  m_MainDisplay = screens.empty() ? nullptr : display(screens.front());
}

void DisplayManager::Initialize(const std::vector<const ShellScreen*>& screens) {
  ORVEX_ASSERT(g_DisplayManager == nullptr);
  ORVEX_ASSERT(!screens.empty());
  g_DisplayManager = new DisplayManager(screens);
}

DisplayManager& DisplayManager::Instance() {
  ORVEX_ASSERT(g_DisplayManager != nullptr);
  return *g_DisplayManager;
}

void DisplayManager::Shutdown() {
  delete g_DisplayManager;
  g_DisplayManager = nullptr;
}

void DisplayManager::SetDisplayListHandler(DisplayListHandler handler) {
  g_DisplayListHandler = handler;
}

void DisplayManager::SetDisconnectHandler(DisconnectHandler handler) {
  g_DisconnectHandler = handler;
}

void DisplayManager::registerScreen(const ShellScreen* screen) {
  if (m_Connections.count(screen) == 0) m_Screens.push_back(screen);
  m_Connections[screen] = std::make_unique<DisplayConnection>(screen);
}

DisplayConnection* DisplayManager::display(const ShellScreen* screen) const {
  const auto found = m_Connections.find(screen);
  return found != m_Connections.end() ? found->second.get() : nullptr;
}

void DisplayManager::updateDisplayListInOrvex() const {
  if (g_DisplayListHandler != nullptr) g_DisplayListHandler();
}

template <typename Step>
void DisplayManager::ForEachSurface(Step step) {
  for (const ShellScreen* screen : m_Screens) {
    DisplayConnection* connection = display(screen);
    if (connection->surface() != nullptr) step(*connection);
  }
}

void DisplayManager::prepareFrameRendering() {
  PrepareFrameRenderingGLES(m_MainDisplay != nullptr ? m_MainDisplay->surface() : nullptr);
}

void DisplayManager::startFrameRendering() {
  ForEachSurface([](DisplayConnection& connection) { StartFrameRenderingGLES(connection.surface()); });
}

void DisplayManager::present() {
  OrvexDisplaySurfaceGLES* mainSurface = m_MainDisplay != nullptr ? m_MainDisplay->surface() : nullptr;
  ForEachSurface([mainSurface](DisplayConnection& connection) { connection.present(mainSurface); });
}

void DisplayManager::teardownRendering() {
  ForEachSurface([](DisplayConnection& connection) { EndFrameRenderingGLES(connection.surface()); });
  TeardownFrameRenderingGLES();
}

void DisplayManager::screenDidConnect(const ShellScreen* screen) {
  registerScreen(screen);
  updateDisplayListInOrvex();
}

void DisplayManager::screenDidDisconnect(const ShellScreen* screen) {
  DisplayConnection* connection = display(screen);
  if (connection == nullptr || connection == m_MainDisplay) return;
  if (connection->surface() != nullptr && g_DisconnectHandler != nullptr)
    g_DisconnectHandler(connection->surface()->renderColorBuffer, connection->surface()->renderDepthBuffer);
  m_Connections.erase(screen);
  m_Screens.erase(std::find(m_Screens.begin(), m_Screens.end(), screen));
  updateDisplayListInOrvex();
}

DisplayConnection* GetMainDisplay() {
  return DisplayManager::Instance().mainDisplay();
}

OrvexDisplaySurfaceGLES* GetMainDisplaySurface() {
  return GetMainDisplay()->surface();
}

void OrvexActivateDisplay(DisplayConnection* connection) {
  const OrvexDisplaySurfaceGLES* surface = connection->surface();
  if (surface != nullptr && surface->systemFramebuffer != 0) return;
  connection->recreateSurface({0, -1, -1, PlatformUse32BitColor(), PlatformUse24BitDepth(), false});
  StartFrameRenderingGLES(GetMainDisplaySurface());
}

void OrvexDisplayManagerSystemExtents(const ShellScreen* screen, int* width, int* height) {
  DisplayConnection* connection = DisplayManager::Instance().display(screen);
  *width = 0;
  *height = 0;
  if (connection == nullptr) return;
  OrvexActivateDisplay(connection);
  *width = static_cast<int>(connection->surface()->systemWidth);
  *height = static_cast<int>(connection->surface()->systemHeight);
}

void OrvexDisplayManagerRenderingBuffers(const ShellScreen* screen, RenderSurfaceHandle* color,
                                         RenderSurfaceHandle* depth) {
  DisplayConnection* connection = DisplayManager::Instance().display(screen);
  if (connection != nullptr) OrvexActivateDisplay(connection);
  const OrvexDisplaySurfaceGLES* surface = connection != nullptr ? connection->surface() : nullptr;
  if (color != nullptr) *color = surface != nullptr ? surface->renderColorBuffer : nullptr;
  if (depth != nullptr) *depth = surface != nullptr ? surface->renderDepthBuffer : nullptr;
}

void OrvexDisplayManagerSetRenderingResolution(const ShellScreen* screen, int width, int height) {
  DisplayConnection* connection = DisplayManager::Instance().display(screen);
  if (connection == nullptr) return;
  OrvexActivateDisplay(connection);
  if (connection == GetMainDisplay())
    PlatformRequestResolution(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  else
    connection->requestRenderingResolution(static_cast<float>(width), static_cast<float>(height));
}
