#include "Platform/GLES/RenderingBridge.h"

#include <atomic>

#include "Platform/GLES/EGLContext.h"
#include "Platform/GLES/MainDisplay.h"
#include "Runtime/Platform/ShellServices.h"

namespace {

std::atomic<int> g_PresentedFrames{0};

}  // namespace

int PlatformRenderingApi() {
  return OrvexSelectedRenderingAPI();
}

void PlatformFramePresented() {
  if (!GetRenderingShell().PresentFrame()) PresentGLESContext(GetCurrentGLESContext());
  g_PresentedFrames.fetch_add(1, std::memory_order_relaxed);
}

int GetPresentedFrameCount() {
  return g_PresentedFrames.load(std::memory_order_relaxed);
}

RenderManager& GetRenderManager() {
  static RenderManager manager;
  return manager;
}
