#include "Runtime/Platform/ScreenManagerIPhone.h"

#include <utility>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/ShellServices.h"

namespace {

// Swaps the requested size so that it has the orientation's shape; nothing without a full requested size.
void FitRequestedSizeToOrientation(ScreenState& state, int orientation) {
  if (state.requestedWidth < 1 || state.requestedHeight < 1) return;
  const bool portraitButWide = IsPortrait(orientation) && state.requestedHeight < state.requestedWidth;
  const bool landscapeButTall = IsLandscape(orientation) && state.requestedWidth < state.requestedHeight;
  if (portraitButWide || landscapeButTall) std::swap(state.requestedWidth, state.requestedHeight);
}

}  // namespace

ScreenState& GetScreenState() {
  static ScreenState state;
  return state;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): width before height, as in every screen call
int NormalizeOrientationForSurface(int orientation, int width, int height) {
  if (height < width) {
    if (orientation == kPortrait) return kLandscapeLeft;
    if (orientation == kPortraitUpsideDown) return kLandscapeRight;
  }
  if (width < height) {
    if (orientation == kLandscapeLeft) return kPortraitUpsideDown;
    if (orientation == kLandscapeRight) return kPortrait;
  }
  return orientation;
}

void SetSurfaceSizeAndOrientation(int width, int height, int orientation) {
  ScreenState& state = GetScreenState();
  state.surfaceWidth = width;
  state.surfaceHeight = height;
  state.currentOrientation = NormalizeOrientationForSurface(orientation, width, height);
  FitRequestedSizeToOrientation(state, state.currentOrientation);
  state.screenWidth = state.requestedWidth > 0 ? state.requestedWidth : state.surfaceWidth;
  state.screenHeight = state.requestedHeight > 0 ? state.requestedHeight : state.surfaceHeight;
}

void SetScreenSize(int width, int height) {
  ScreenState& state = GetScreenState();
  state.screenWidth = width;
  state.screenHeight = height;
  GetRenderingShell().SetWindowRect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

void ScreenManagerIPhone::RequestResolution(int width, int height, bool fullscreen,
                                            int preferredRefreshRate) {
  ScreenManager::RequestResolution(width, height, fullscreen, preferredRefreshRate);
  ScreenState& state = GetScreenState();
  state.requestedWidth = width;
  state.requestedHeight = height;
  const int orientation =
      state.requestedOrientation == kAutoRotation ? state.currentOrientation : state.requestedOrientation;
  FitRequestedSizeToOrientation(state, orientation);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int /*width*/, int /*height*/, bool /*fullscreen*/,
                                                 int /*refreshRate*/) {
  // The shell resizes its surface from the requested size.
  return true;
}

Resolution ScreenManagerIPhone::GetCurrentResolution() const {
  return {GetWidth(), GetHeight(), 60};
}

int ScreenManagerIPhone::GetSleepTimeout() const {
  return IsIdleTimerEnabled() ? 15 : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout) {
  SetIdleTimerEnabled(timeout != -1);
}

int ScreenManagerIPhone::GetWidth() const {
  return GetScreenState().screenWidth;
}

int ScreenManagerIPhone::GetHeight() const {
  return GetScreenState().screenHeight;
}

float ScreenManagerIPhone::GetDPI() const {
  return OrvexGetDeviceDPI();
}

void ScreenManagerIPhone::RequestOrientation(int orientation) {
  ScreenManager::RequestOrientation(orientation);
  ScreenState& state = GetScreenState();
  state.requestedOrientation = orientation;
  FitRequestedSizeToOrientation(state, orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const {
  return GetScreenState().currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int /*orientation*/) {
  PrintfConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}
