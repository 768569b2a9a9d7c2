#pragma once

#include <vector>

// The engine's one object that knows the screen: its size, full screen, the cursor, the orientation and
// which orientations are allowed, and requests to change resolution that the player loop applies once per
// frame. The base answers like a platform that can change nothing; the platform's subclass
// (ScreenManagerIPhone) answers what the device reports. The lower-resolution blit texture joins this
// class with the textures.

// Orientation codes: 0 not yet known, 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape
// right, 5 automatic rotation (requests only). The allowed-orientation mask has bit (orientation - 1).
enum ScreenOrientation : int {
  kOrientationUnknown = 0,
  kPortrait = 1,
  kPortraitUpsideDown = 2,
  kLandscapeLeft = 3,
  kLandscapeRight = 4,
  kAutoRotation = 5,
};

inline bool IsPortrait(int orientation) {
  return orientation == kPortrait || orientation == kPortraitUpsideDown;
}
inline bool IsLandscape(int orientation) {
  return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
};

// The four allowedAutorotateTo... player settings.
struct AllowedOrientationSettings {
  bool portrait = false;
  bool portraitUpsideDown = false;
  bool landscapeRight = false;
  bool landscapeLeft = false;
};

class ScreenManager {
 public:
  ScreenManager() = default;
  virtual ~ScreenManager() = default;
  ScreenManager(const ScreenManager&) = delete;
  ScreenManager& operator=(const ScreenManager&) = delete;

  // Stores the request; ApplyPendingResolution carries it out.
  virtual void RequestResolution(int width, int height, bool fullscreen, int preferredRefreshRate);
  // Passes a pending size and a pending full-screen change to SetResolutionImmediate and clears them.
  // True when anything was pending (the player then knows the screen changed).
  virtual bool ApplyPendingResolution();
  virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
  virtual std::vector<Resolution> GetResolutions() const { return {}; }
  virtual Resolution GetCurrentResolution() const { return {GetWidth(), GetHeight(), 0}; }
  virtual bool GetShowCursor() const { return true; }
  virtual void SetShowCursor(bool /*show*/) {}
  virtual bool GetLockCursor() const { return false; }
  virtual void SetLockCursor(bool /*lock*/) {}
  virtual int GetSleepTimeout() const { return -1; }
  virtual void SetSleepTimeout(int /*timeout*/) {}
  virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
  virtual void SetCursorInsideWindow(bool inside);
  virtual int GetWidth() const { return m_Width; }
  virtual int GetHeight() const { return m_Height; }
  virtual float GetDPI() const { return 0.0f; }
  virtual bool IsFullscreen() const { return m_Fullscreen; }
  virtual bool IsStereoscopic() const { return false; }
  virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
  virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
  virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
  // Stores the size rounded to the nearest integer.
  virtual void SetScreenSize(float width, float height);
  // Sets (enabled) or clears the orientation mask bits, then lets the view controllers rotate.
  virtual void EnableOrientation(int mask, bool enabled);

  void SetRequestedFullscreen(bool fullscreen) { m_RequestedFullscreen = fullscreen ? 1 : 0; }
  void SetFullscreenNow(bool fullscreen);
  void SetAllowCursorLock(bool allow);
  bool GetAllowCursorLock() const { return m_AllowCursorLock; }

  // Start-up from the player settings: the four allowed orientations (mask bits 1, 2, 8, 4 in that order),
  // then the default orientation (0 portrait, 1 upside down, 2 landscape right, 3 landscape left; others
  // request nothing).
  void EnableOrientationsFromPlayerSettings(const AllowedOrientationSettings& allowed);
  void SetOrientationFromPlayerSettings(int defaultScreenOrientation);

  int GetEnabledOrientations() const { return m_EnabledOrientations; }
  bool IsOrientationEnabled(int orientation) const;
  int GetRequestedOrientation() const { return m_RequestedOrientation; }

 protected:
  static constexpr int kNothingPending = -1;
  int m_RequestedWidth = kNothingPending;
  int m_RequestedHeight = kNothingPending;
  int m_RequestedFullscreen = kNothingPending;
  int m_RequestedRefreshRate = kNothingPending;
  bool m_AllowCursorLock = true;
  bool m_CursorInsideWindow = false;
  bool m_Fullscreen = false;
  int m_Width = 0;
  int m_Height = 0;
  int m_EnabledOrientations = 0;
  int m_ScreenOrientation = kPortrait;
  int m_RequestedOrientation = kOrientationUnknown;
};

// The engine's screen manager, made by InitScreenManager at start-up (a ScreenManagerIPhone) and destroyed
// by ReleaseScreenManager. GetScreenManagerPtr answers null outside that span.
void InitScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
