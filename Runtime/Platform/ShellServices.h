#pragma once

#include <cstddef>
#include <string>

// What the platform layer asks of the application shell and of engine parts above it that install
// themselves at start-up (the game view, controllers, the main display, the GL context, the render
// manager). Each is a small interface with a headless default, so the layer works, and is tested, without
// a window; the windowed shell installs its own with the Set functions. Main thread only.

struct ShellSize {
  float width = 0.0f;
  float height = 0.0f;
};

// The game view: measures touches and tells whether it takes several fingers.
class GameViewShell {
 public:
  virtual ~GameViewShell() = default;
  // The view's bounds in points. Headless: 0 by 0.
  virtual ShellSize Bounds() const { return {}; }
  virtual bool MultipleTouchEnabled() const { return false; }
};

// Connected game controllers. Headless: none.
class ControllerShell {
 public:
  virtual ~ControllerShell() = default;
  virtual int ControllerCount() const { return 0; }
  // Writes the controller's name, NUL-terminated, into the buffer ("unknown" when it has none).
  virtual void ControllerName(int /*index*/, char* /*buffer*/, size_t /*size*/) const {}
  // Passes every controller's axes and buttons to the input (PlatformSetJoystickAxis, PlatformSetKeyState).
  virtual void PollControllers() {}
};

// The main display, the view controllers' rotation and the system's own services.
class DeviceShell {
 public:
  virtual ~DeviceShell() = default;
  // The main display's size in pixels. Headless: 0 by 0.
  virtual ShellSize MainDisplayScreenSize() const { return {}; }
  // The player setting targetResolution until player settings are loaded. Headless: 0 (native size).
  virtual int TargetResolutionSetting() const { return 0; }
  // Asks the view controllers to rotate to the device orientation if they now allow it.
  virtual void AttemptRotationToDeviceOrientation() {}
  // Plays a system sound; ID 4095 is the vibration. Headless: nothing to play.
  virtual void PlaySystemSound(int /*soundID*/) {}
  // Opens an already checked absolute URL with the user's handler. The default hands it to xdg-open.
  virtual void OpenURL(const std::string& url);
};

// The GL contexts the shell owns and the render manager's window rectangle.
class RenderingShell {
 public:
  virtual ~RenderingShell() = default;
  virtual void* MainGLContext() const { return nullptr; }
  // Prepares the main display for rendering, writes its rendering size and makes the main context current.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): width before height, as in every screen call
  virtual void InitMainDisplayRendering(int* width, int* height) {
    *width = 0;
    *height = 0;
  }
  virtual void* MainDisplayGLContext() const { return nullptr; }
  virtual void SetCurrentGLContext(void* /*context*/) {}
  // RenderManager::SetWindowRect; false while there is no render manager.
  virtual bool SetWindowRect(float /*x*/, float /*y*/, float /*width*/, float /*height*/) { return false; }
  // The graphics device has just been made, before the engine's graphics half starts.
  virtual void GraphicsReady() {}
  // A device finished its frame. False when the shell leaves presenting to the context (headless default).
  virtual bool PresentFrame() { return false; }
};

GameViewShell& GetGameViewShell();
ControllerShell& GetControllerShell();
DeviceShell& GetDeviceShell();
RenderingShell& GetRenderingShell();
// Installs an implementation (null restores the headless default). The caller keeps ownership.
void SetGameViewShell(GameViewShell* shell);
void SetControllerShell(ControllerShell* shell);
void SetDeviceShell(DeviceShell* shell);
void SetRenderingShell(RenderingShell* shell);
