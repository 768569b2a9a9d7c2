#include "Runtime/Graphics/GraphicsResources.h"

#include <atomic>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace {

std::atomic<void (*)()> g_ReloadAllTexturesHook{nullptr};
std::atomic<int> g_RenderTextureReleases{0};

}  // namespace

void ReloadAllTextures() {
  if (void (*hook)() = g_ReloadAllTexturesHook.load(std::memory_order_acquire)) hook();
}

void SetReloadAllTexturesHook(void (*hook)()) {
  g_ReloadAllTexturesHook.store(hook, std::memory_order_release);
}

void ReleaseAllRenderTextures() {
  g_RenderTextureReleases.fetch_add(1, std::memory_order_relaxed);
}

int GetReleaseAllRenderTexturesCount() {
  return g_RenderTextureReleases.load(std::memory_order_relaxed);
}

bool RenderTexture::IsEnabled() {
  return GetDeviceCaps().hasRenderToTexture;
}

RenderTexture* RenderTexture::GetActive() {
  return nullptr;
}
