#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Rendering/DisplayManager.h"
#include "Classes/Rendering/FrameDriving.h"

// The application delegate: brings the engine, the rendering API, the displays and the game view up in a
// fixed order, reacts to every life-cycle event and drives the frames. The shell's event loop (SDL events, or
// the headless loop) calls these on the main thread; work the platform would run after the current event (the
// engine start) waits in a queue the loop drains with RunDeferred.
class OrvexAppController {
 public:
  // What launching was handed: a local notification (its alert text) or a remote notification payload.
  struct LaunchOptions {
    bool hasLocalNotification = false;
    std::string localNotificationBody;
    bool hasRemoteNotification = false;
    std::string remoteNotificationPayload;
  };

  // The main screen first; the data folder the engine starts on.
  OrvexAppController(std::vector<const ShellScreen*> screens, std::string dataFolder);
  ~OrvexAppController();
  OrvexAppController(const OrvexAppController&) = delete;
  OrvexAppController& operator=(const OrvexAppController&) = delete;

  bool didFinishLaunching(const LaunchOptions& options);
  void applicationDidBecomeActive();
  void applicationWillResignActive();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  void applicationDidReceiveMemoryWarning();
  void applicationWillTerminate();
  // Runs what was scheduled after the current event (the engine start); true when something ran.
  bool RunDeferred();

  // Rendering: the API chosen at launch, the display link's pacing and its tick, one frame.
  int32_t renderingAPI() const;
  int displayLinkInterval() const { return m_DisplayLinkInterval; }
  bool displayLinkCreated() const { return m_DisplayLinkCreated; }
  void repaintDisplayLink();
  void repaint();
  void callbackGfxInited();
  void callbackPresent();
  void callbackFramerateChange(int framesPerSecond);

  // The game view's surface: rebuilt when the engine's sizes or settings differ from the main surface's.
  void recreateGLESSurfaceIfNeeded();
  void recreateGLESSurface();

  bool engineStarted() const { return m_EngineStarted; }
  bool didResignActive() const { return m_DidResignActive; }
  int presentedFrames() const { return m_PresentedFrames; }

 private:
  void startOrvex();
  void createDisplayLink();
  void showGameUI();
  void ReportSurfaceSize() const;

  std::vector<const ShellScreen*> m_Screens;
  std::string m_DataFolder;
  bool m_EngineStarted = false;
  bool m_DidResignActive = false;
  bool m_SkipPresent = false;
  bool m_RenderingInited = false;
  bool m_StartScheduled = false;
  bool m_StartPending = false;
  bool m_DisplayLinkCreated = false;
  int m_DisplayLinkInterval = 0;
  int m_PresentedFrames = 0;
  DisplayLinkGate m_DisplayLinkGate;
};

// The running delegate (null outside its life).
OrvexAppController* GetAppController();

// One shell frame: input, the main display's back buffer, one player-loop frame (whatever the pause when
// resigning), the displays' frame end.
void RenderFrame(bool resigning);
void RepaintIfNotPaused();
void RenderFrameAfterResign();
