#include "Platform/GLES/GLESContextServices.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "Platform/GLES/EGLContext.h"
#include "Platform/GLES/MainDisplay.h"

namespace {

std::atomic<int> g_PresentedFrames{0};

// The context of the main display, taken when the device brings it up (or at the first binding).
GLESContext* g_RenderingContext = nullptr;

GLESContext* TakeRenderingContext() {
  if (g_RenderingContext == nullptr) g_RenderingContext = OrvexGetMainDisplayContextGLES();
  if (g_RenderingContext == nullptr) g_RenderingContext = OrvexGetMainDisplayContextGLES();
  return g_RenderingContext;
}

}  // namespace

bool InitializeGLESContext(int) {
  GLESContext* main = OrvexGetMainEAGLContext();
  int width = 0, height = 0;
  OrvexInitMainDisplayRendering(width, height);
  SetCurrentEAGLContext(TakeRenderingContext());
  GetRenderManager().SetWindowRect({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
  return main != nullptr;
}

bool IsGLESContextValid() {
  return true;
}

bool CheckGLESContextLost(bool& recreated) {
  recreated = false;
  return true;
}

void MakeGLESContextCurrent() {
  SetCurrentEAGLContext(TakeRenderingContext());
}

void ClearGLESContext() {
  SetCurrentEAGLContext(nullptr);
}

int PlatformRenderingApi() {
  return OrvexSelectedRenderingAPI();
}

void PlatformFramePresented() {
  PresentGLESContext(GetCurrentGLESContext());
  g_PresentedFrames.fetch_add(1, std::memory_order_relaxed);
}

int GetPresentedFrameCount() {
  return g_PresentedFrames.load(std::memory_order_relaxed);
}

RenderManager& GetRenderManager() {
  static RenderManager manager;
  return manager;
}

int SystemInfo::GetPhysicalMemoryMB() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(pages) * pageSize / (1024 * 1024));
}
