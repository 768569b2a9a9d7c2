#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Classes/Rendering/DisplaySurface.h"

// A screen the shell can render to: its size in points and its scale (pixels per point).
struct ShellScreen {
  float pointWidth = 0.0f;
  float pointHeight = 0.0f;
  float scale = 1.0f;
};

// One screen's connection: the screen, the drawable on it and the rendering surface of that drawable. The
// surface record exists from initRendering on; its buffers from the first recreateSurface. A requested
// rendering resolution takes effect after the connection's next present. Main thread only.
class DisplayConnection {
 public:
  explicit DisplayConnection(const ShellScreen* screen);
  ~DisplayConnection();
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;

  const ShellScreen* screen() const { return m_Screen; }
  // The drawable's size in pixels: the screen's points times its scale.
  float screenWidth() const { return m_ScreenWidth; }
  float screenHeight() const { return m_ScreenHeight; }
  OrvexDisplaySurfaceGLES* surface() const { return m_Surface.get(); }

  void updateScreenSize();
  // Makes the surface record: the drawable, a context sharing the main one, the selected API.
  void initRendering();
  // Rebuilds what the parameters and the drawable's size changed, and only that.
  void recreateSurface(RenderingSurfaceParams params);
  void present(OrvexDisplaySurfaceGLES* mainSurface);
  void requestRenderingResolution(float width, float height);

 private:
  void DestroySurface();

  bool m_NeedRecreateSurface = false;
  float m_RequestedWidth = -1.0f;
  float m_RequestedHeight = -1.0f;
  const ShellScreen* m_Screen;
  float m_ScreenWidth = 0.0f;
  float m_ScreenHeight = 0.0f;
  std::unique_ptr<OrvexDisplaySurfaceGLES> m_Surface;
};

// Every connected screen's connection, and the per-frame surface steps over those that have a surface. The
// first screen is the main one. A disconnected screen's connection is released at once (its surface, context
// and drawable freed); the engine learns of both changes through the display-list handler. Main thread only.
class DisplayManager {
 public:
  // Starts the manager on the screens in order (fails an assertion when it already exists).
  static void Initialize(const std::vector<const ShellScreen*>& screens);
  static DisplayManager& Instance();
  // Ends the manager and releases every connection (process end, tests).
  static void Shutdown();

  int displayCount() const { return static_cast<int>(m_Connections.size()); }
  DisplayConnection* mainDisplay() const { return m_MainDisplay; }
  bool displayAvailable(const ShellScreen* screen) const { return display(screen) != nullptr; }
  DisplayConnection* display(const ShellScreen* screen) const;
  // Screens in connection order.
  const std::vector<const ShellScreen*>& screens() const { return m_Screens; }

  void prepareFrameRendering();
  void startFrameRendering();
  void present();
  void teardownRendering();

  void screenDidConnect(const ShellScreen* screen);
  void screenDidDisconnect(const ShellScreen* screen);

  // Called when the list of displays changed (the engine's display list); none by default.
  using DisplayListHandler = void (*)();
  static void SetDisplayListHandler(DisplayListHandler handler);
  // Called with a disconnecting screen's engine surfaces before it goes (the engine detaches cameras).
  using DisconnectHandler = void (*)(RenderSurfaceHandle color, RenderSurfaceHandle depth);
  static void SetDisconnectHandler(DisconnectHandler handler);

 private:
  explicit DisplayManager(const std::vector<const ShellScreen*>& screens);
  void registerScreen(const ShellScreen* screen);
  void updateDisplayListInOrvex() const;
  template <typename Step>
  void ForEachSurface(Step step);

  std::vector<const ShellScreen*> m_Screens;
  std::map<const ShellScreen*, std::unique_ptr<DisplayConnection>> m_Connections;
  DisplayConnection* m_MainDisplay = nullptr;
};

DisplayConnection* GetMainDisplay();
OrvexDisplaySurfaceGLES* GetMainDisplaySurface();

// Makes sure the connection has a drawable surface with buffers, made from the player's display settings.
void OrvexActivateDisplay(DisplayConnection* connection);
// The screen's drawable size (activating it); 0 for a screen without a connection.
void OrvexDisplayManagerSystemExtents(const ShellScreen* screen, int* width, int* height);
// The screen's engine render surfaces (activating it); null for a screen without a connection.
void OrvexDisplayManagerRenderingBuffers(const ShellScreen* screen, RenderSurfaceHandle* color,
                                         RenderSurfaceHandle* depth);
// The main screen's goes to the engine's resolution request; any other screen's waits for its next present.
void OrvexDisplayManagerSetRenderingResolution(const ShellScreen* screen, int width, int height);
