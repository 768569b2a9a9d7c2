#include "Runtime/Graphics/GraphicsResources.h"

#include <atomic>

namespace {

std::atomic<void (*)()> g_ReloadAllTexturesHook{nullptr};
std::atomic<void (*)()> g_ReleaseAllRenderTexturesHook{nullptr};

void CallHook(const std::atomic<void (*)()>& hook) {
  if (void (*function)() = hook.load(std::memory_order_acquire)) function();
}

}  // namespace

void ReloadAllTextures() {
  CallHook(g_ReloadAllTexturesHook);
}

void SetReloadAllTexturesHook(void (*hook)()) {
  g_ReloadAllTexturesHook.store(hook, std::memory_order_release);
}

void ReleaseAllRenderTextures() {
  CallHook(g_ReleaseAllRenderTexturesHook);
}

void SetReleaseAllRenderTexturesHook(void (*hook)()) {
  g_ReleaseAllRenderTexturesHook.store(hook, std::memory_order_release);
}
