#include "Runtime/Platform/ScreenManager.h"

#include <cmath>
#include <memory>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/ShellServices.h"

namespace {
std::unique_ptr<ScreenManager> g_ScreenManager;

int RoundToInt(float value) {
  return static_cast<int>(std::lround(value));
}
}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): width before height, as in every screen call
void ScreenManager::RequestResolution(int width, int height, bool fullscreen, int preferredRefreshRate) {
  m_RequestedWidth = width;
  m_RequestedHeight = height;
  m_RequestedFullscreen = fullscreen ? 1 : 0;
  m_RequestedRefreshRate = preferredRefreshRate;
}

bool ScreenManager::ApplyPendingResolution() {
  bool changed = false;
  if (m_RequestedWidth != kNothingPending && m_RequestedHeight != kNothingPending) {
    SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen == 1,
                           m_RequestedRefreshRate);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = kNothingPending;
    changed = true;
  }
  if (m_RequestedFullscreen != kNothingPending) {
    SetFullscreenNow(m_RequestedFullscreen != 0);
    m_RequestedFullscreen = kNothingPending;
    changed = true;
  }
  return changed;
}

bool ScreenManager::SetResolutionImmediate(int /*width*/, int /*height*/, bool /*fullscreen*/,
                                           int /*refreshRate*/) {
  return false;
}

void ScreenManager::SetCursorInsideWindow(bool inside) {
  m_CursorInsideWindow = inside;
  SetShowCursor(GetShowCursor());
}

void ScreenManager::SetScreenSize(float width, float height) {
  m_Width = RoundToInt(width);
  m_Height = RoundToInt(height);
}

void ScreenManager::EnableOrientation(int mask, bool enabled) {
  if (enabled)
    m_EnabledOrientations |= mask;
  else
    m_EnabledOrientations &= ~mask;
  GetDeviceShell().AttemptRotationToDeviceOrientation();
}

void ScreenManager::SetFullscreenNow(bool fullscreen) {
  if (fullscreen != IsFullscreen()) SetResolutionImmediate(GetWidth(), GetHeight(), fullscreen, 0);
}

void ScreenManager::SetAllowCursorLock(bool allow) {
  m_AllowCursorLock = allow;
  if (!allow) SetLockCursor(false);
}

void ScreenManager::EnableOrientationsFromPlayerSettings(const AllowedOrientationSettings& allowed) {
  EnableOrientation(1, allowed.portrait);
  EnableOrientation(2, allowed.portraitUpsideDown);
  EnableOrientation(8, allowed.landscapeRight);
  EnableOrientation(4, allowed.landscapeLeft);
}

void ScreenManager::SetOrientationFromPlayerSettings(int defaultScreenOrientation) {
  static constexpr int kRequested[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
  if (defaultScreenOrientation >= 0 && defaultScreenOrientation < 4) {
    RequestOrientation(kRequested[defaultScreenOrientation]);
  }
}

bool ScreenManager::IsOrientationEnabled(int orientation) const {
  return orientation >= 1 && orientation <= 4 && (m_EnabledOrientations & (1 << (orientation - 1))) != 0;
}

void InitScreenManager() {
  g_ScreenManager = std::make_unique<ScreenManagerIPhone>();
}

void ReleaseScreenManager() {
  g_ScreenManager.reset();
}

ScreenManager& GetScreenManager() {
  ORVEX_ASSERT(g_ScreenManager != nullptr);
  return *g_ScreenManager;
}

ScreenManager* GetScreenManagerPtr() {
  return g_ScreenManager.get();
}
