#include "Classes/Rendering/FrameDriving.h"

#include "Classes/Rendering/DisplaySurface.h"
#include "Platform/GLES/MainDisplay.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/Rendering/DisplaySettingsBridge.h"

namespace {

bool TryInitEAGLContextOfVersion(int32_t version) {
  return TryInitEAGLContext(version);
}

bool g_RenderingApiSelected = false;

}  // namespace

int32_t ChooseRenderingApi(const RenderingApiCandidate* candidates, int count) {
  for (int i = 0; i < count; ++i) {
    const RenderingApiCandidate& candidate = candidates[i];
    if (candidate.enabled && PlatformAllowsRenderingApi(candidate.api) &&
        candidate.initialize(candidate.argument))
      return candidate.api;
  }
  return apiNone;
}

bool TryInitMetal(int32_t /*unused*/) {
  return false;
}

int32_t SelectRenderingApi() {
  ORVEX_ASSERT(!g_RenderingApiSelected && "[OrvexAppController selectRenderingApi] called twice");
  g_RenderingApiSelected = true;
  const SystemVersionFlags& system = GetSystemVersionFlags();
  const RenderingApiCandidate candidates[] = {
      {apiMetal, system.systemVersionAtLeast8_0, &TryInitMetal, 0},
      {apiOpenGLES3, system.systemVersionAtLeast7_0, &TryInitEAGLContextOfVersion, 3},
      {apiOpenGLES2, true, &TryInitEAGLContextOfVersion, 2},
  };
  const int32_t api = ChooseRenderingApi(candidates, 3);
  SelectHeadlessRenderingAPI(api);
  return api;
}

int DisplayLinkIntervalAtCreation(int targetFrameRate) {
  ORVEX_ASSERT(targetFrameRate > 0);
  const auto interval = static_cast<int>(60.0 / targetFrameRate);
  ORVEX_ASSERT(interval >= 1 && "animationFrameInterval >= 1");
  return interval;
}

int DisplayLinkIntervalForRate(int framesPerSecond) {
  const auto interval = static_cast<int>(60.0 / (framesPerSecond > 0 ? framesPerSecond : 60));
  return interval < 1 ? 1 : interval;
}

bool DisplayLinkGate::TryBeginFrame() {
  if (m_Paused) return false;
  m_Paused = true;
  return true;
}
