#pragma once

#include "Runtime/Platform/ScreenManager.h"

// The screen state shared by the screen manager and the shell, which owns the rendering surface: the shell
// writes the surface size and orientation, the scripts' requests write the requested size and orientation,
// and the shell rebuilds its surface from those. Lives for the whole process, so the shell may report
// before the screen manager exists. Main thread only.
struct ScreenState {
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  int screenWidth = 0;
  int screenHeight = 0;
  // 0 or less: none, use the surface's.
  int requestedWidth = -1;
  int requestedHeight = -1;
  int currentOrientation = kOrientationUnknown;
  int requestedOrientation = kOrientationUnknown;
};
ScreenState& GetScreenState();

// The orientation the shell reports, corrected against the surface's shape: a portrait report on a surface
// wider than tall is landscape and the other way round (1 → 3, 2 → 4, 3 → 2, 4 → 1); a square surface and
// the codes 0 and 5 keep the report.
int NormalizeOrientationForSurface(int orientation, int width, int height);

// The shell's reports: the drawable size in pixels with the interface orientation, and the pixel size of a
// newly made rendering surface (which also becomes the render manager's window rectangle).
void SetSurfaceSizeAndOrientation(int width, int height, int orientation);
void SetScreenSize(int width, int height);

// On this platform the engine never resizes anything itself: requests only change the requested size and
// orientation in the screen state, kept taller than wide in portrait and wider than tall in landscape.
class ScreenManagerIPhone : public ScreenManager {
 public:
  void RequestResolution(int width, int height, bool fullscreen, int preferredRefreshRate) override;
  bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
  Resolution GetCurrentResolution() const override;
  // 15 while the idle timer is active, -1 while it is switched off.
  int GetSleepTimeout() const override;
  // -1 switches the idle timer off; any other value switches it on.
  void SetSleepTimeout(int timeout) override;
  int GetWidth() const override;
  int GetHeight() const override;
  float GetDPI() const override;
  void RequestOrientation(int orientation) override;
  int GetScreenOrientation() const override;
  // Not supported here: prints a message and changes nothing; use RequestOrientation.
  void SetScreenOrientation(int orientation) override;
};
