#include "Classes/Application/AppController.h"

#include <csignal>
#include <cstdio>
#include <utility>

#include "Classes/Rendering/EngineSurfacesGLES.h"
#include "Classes/Rendering/GLESSurface.h"
#include "Platform/GLES/EGLContext.h"
#include "Platform/GLES/MainDisplay.h"
#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/Entry/PlatformEntryPoints.h"
#include "Runtime/Platform/Notifications.h"
#include "Runtime/Platform/Rendering/DisplaySettingsBridge.h"
#include "Runtime/Platform/Rendering/SurfaceBridgeGLES.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/ShellServices.h"

namespace {

OrvexAppController* g_AppController = nullptr;

void PrintLifeCycle(const char* line) {
  printf("%s", line);
  fflush(stdout);
}

// What the engine asks of the shell's displays: the main display's rendering set-up and context, the graphics
// ready and present callbacks, and the main screen's size.
class AppRenderingShell final : public RenderingShell, public DeviceShell {
 public:
  void* MainGLContext() const override { return OrvexGetMainEAGLContext(); }
  void InitMainDisplayRendering(int* width, int* height) override {
    QueryTargetResolution(width, height);
    PlatformRequestResolution(static_cast<uint32_t>(*width), static_cast<uint32_t>(*height));
    GetMainDisplay()->initRendering();
    if (OrvexSelectedRenderingAPI() != apiMetal) SetCurrentEAGLContext(GetMainDisplaySurface()->context);
  }
  void* MainDisplayGLContext() const override { return GetMainDisplaySurface()->context; }
  void SetCurrentGLContext(void* context) override {
    SetCurrentEAGLContext(static_cast<GLESContext*>(context));
  }
  bool SetWindowRect(float x, float y, float width, float height) override {
    GetRenderManager().SetWindowRect({x, y, width, height});
    return true;
  }
  void GraphicsReady() override { GetAppController()->callbackGfxInited(); }
  bool PresentFrame() override {
    GetAppController()->callbackPresent();
    return true;
  }
  ShellSize MainDisplayScreenSize() const override {
    const DisplayConnection* main = GetMainDisplay();
    return {main->screenWidth(), main->screenHeight()};
  }
};

AppRenderingShell& GetAppRenderingShell() {
  static AppRenderingShell shell;
  return shell;
}

}  // namespace

OrvexAppController* GetAppController() {
  return g_AppController;
}

OrvexAppController::OrvexAppController(std::vector<const ShellScreen*> screens, std::string dataFolder)
    : m_Screens(std::move(screens)), m_DataFolder(std::move(dataFolder)) {
  ORVEX_ASSERT(g_AppController == nullptr);
  g_AppController = this;
}

OrvexAppController::~OrvexAppController() {
  SetRenderingShell(nullptr);
  SetDeviceShell(nullptr);
  SetEngineSurfacesGLES(nullptr);
  g_AppController = nullptr;
}

bool OrvexAppController::didFinishLaunching(const LaunchOptions& options) {
  PrintLifeCycle("-> applicationDidFinishLaunching()\n");
  // Launch notifications are queued for the scripts, not posted.
  if (options.hasLocalNotification) {
    LocalNotification notification;
    notification.alertBody = options.localNotificationBody;
    AddReceivedLocalNotification(notification);
  }
  if (options.hasRemoteNotification) AddReceivedRemoteNotification(options.remoteNotificationPayload);
  PlatformStartEngineWithDataFolder(m_DataFolder.c_str());
  SelectRenderingApi();
  DisplayManager::Initialize(m_Screens);
  ReportSurfaceSize();
  SetRenderingShell(&GetAppRenderingShell());
  SetDeviceShell(&GetAppRenderingShell());
  return true;
}

void OrvexAppController::applicationDidBecomeActive() {
  PrintLifeCycle("-> applicationDidBecomeActive()\n");
  if (m_EngineStarted) {
    if (m_DidResignActive) PlatformSetPaused(0);
    PlatformSetFocus(1);
  } else if (!m_StartScheduled) {
    m_StartScheduled = true;
    m_StartPending = true;
  }
  m_DidResignActive = false;
}

bool OrvexAppController::RunDeferred() {
  if (!m_StartPending) return false;
  m_StartPending = false;
  startOrvex();
  return true;
}

void OrvexAppController::startOrvex() {
  ORVEX_ASSERT(!m_EngineStarted &&
               "[OrvexAppController startOrvex:] called after Orvex has been initialized");
  PlatformStartGraphics();
  PlatformLoadFirstLevel();
  showGameUI();
  createDisplayLink();
  PlatformSetFocus(1);
}

void OrvexAppController::showGameUI() {
  recreateGLESSurface();
  m_EngineStarted = true;
  // The first frame refreshes the engine for the new surface and is not shown; the second one is.
  m_SkipPresent = true;
  if (!PlatformIsPaused()) RepaintIfNotPaused();
  m_SkipPresent = false;
  repaint();
}

void OrvexAppController::applicationWillResignActive() {
  PrintLifeCycle("-> applicationWillResignActive()\n");
  if (m_EngineStarted) {
    PlatformSetFocus(0);
    PlatformSetPaused(2);
    // Nothing plays full-screen movies here, so there is none to stop.
    RenderFrameAfterResign();
  }
  m_DidResignActive = true;
}

void OrvexAppController::applicationDidEnterBackground() {
  PrintLifeCycle("-> applicationDidEnterBackground()\n");
}

void OrvexAppController::applicationWillEnterForeground() {
  PrintLifeCycle("-> applicationWillEnterForeground()\n");
  if (m_EngineStarted) recreateGLESSurfaceIfNeeded();
}

void OrvexAppController::applicationDidReceiveMemoryWarning() {
  PrintLifeCycle("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void OrvexAppController::applicationWillTerminate() {
  PrintLifeCycle("-> applicationWillTerminate()\n");
  PlatformShutdown();
}

int32_t OrvexAppController::renderingAPI() const {
  return OrvexSelectedRenderingAPI();
}

void OrvexAppController::createDisplayLink() {
  m_DisplayLinkInterval = DisplayLinkIntervalAtCreation(PlatformTargetFrameRate());
  m_DisplayLinkCreated = true;
}

void OrvexAppController::callbackFramerateChange(int framesPerSecond) {
  m_DisplayLinkInterval = DisplayLinkIntervalForRate(framesPerSecond);
}

void OrvexAppController::repaintDisplayLink() {
  if (!m_DisplayLinkGate.TryBeginFrame()) return;
  if (!m_DidResignActive) repaint();
  m_DisplayLinkGate.EndFrame();
}

void OrvexAppController::repaint() {
  recreateGLESSurfaceIfNeeded();
  if (!PlatformIsPaused()) RepaintIfNotPaused();
}

void OrvexAppController::callbackGfxInited() {
  InitRenderingGLES();
  InstallBridgeEngineSurfacesGLES();
  m_RenderingInited = true;
  recreateGLESSurface();
  GetMainDisplaySurface()->screenshotEnabled = 1;
}

void OrvexAppController::callbackPresent() {
  if (m_SkipPresent || m_DidResignActive) return;
  DisplayManager::Instance().present();
  ++m_PresentedFrames;
}

void OrvexAppController::ReportSurfaceSize() const {
  const DisplayConnection* main = GetMainDisplay();
  PlatformSetSurfaceSizeAndOrientation(static_cast<int32_t>(main->screenWidth()),
                                       static_cast<int32_t>(main->screenHeight()), kPortrait);
}

void OrvexAppController::recreateGLESSurfaceIfNeeded() {
  int32_t renderWidth = 0;
  int32_t renderHeight = 0;
  int32_t systemWidth = 0;
  int32_t systemHeight = 0;
  PlatformGetRenderingSize(&renderWidth, &renderHeight);
  PlatformGetSurfaceSize(&systemWidth, &systemHeight);
  const OrvexDisplaySurfaceGLES* surface = GetMainDisplaySurface();
  if (surface == nullptr) return;
  const bool same =
      surface->use32bitColor == (PlatformUse32BitColor() ? 1 : 0) &&
      surface->use24bitDepth == (PlatformUse24BitDepth() ? 1 : 0) &&
      surface->targetWidth == static_cast<uint32_t>(renderWidth) &&
      surface->targetHeight == static_cast<uint32_t>(renderHeight) &&
      surface->systemWidth == static_cast<uint32_t>(systemWidth) &&
      surface->systemHeight == static_cast<uint32_t>(systemHeight) &&
      (!GetGLESExtensionFlags().multisample || surface->msaaSampleCount == PlatformAntiAliasing(0));
  if (!same) recreateGLESSurface();
}

void OrvexAppController::recreateGLESSurface() {
  if (!m_RenderingInited) return;
  int32_t renderWidth = 0;
  int32_t renderHeight = 0;
  PlatformGetRenderingSize(&renderWidth, &renderHeight);
  const RenderingSurfaceParams params{
      PlatformAntiAliasing(0), renderWidth, renderHeight, PlatformUse32BitColor(),
      PlatformUse24BitDepth(), false};
  GetMainDisplay()->recreateSurface(params);
  const OrvexDisplaySurfaceGLES* surface = GetMainDisplaySurface();
  PlatformSurfaceRecreated(surface->renderColorBuffer, surface->renderDepthBuffer);
  if (!m_EngineStarted) return;
  m_SkipPresent = true;
  if (!PlatformIsPaused()) RepaintIfNotPaused();
  m_SkipPresent = false;
}

void RenderFrame(bool resigning) {
  PlatformProcessInput();
  DisplayManager& displays = DisplayManager::Instance();
  displays.prepareFrameRendering();
  if (resigning)
    PlatformRunFrameUnchecked();
  else
    PlatformRunFrame();
  displays.teardownRendering();
}

void RepaintIfNotPaused() {
  RenderFrame(false);
}

void RenderFrameAfterResign() {
  RenderFrame(true);
}
