#include "Runtime/Graphics/GraphicsResources.h"

#include <atomic>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace {

std::atomic<int> g_TextureReloads{0};
std::atomic<int> g_RenderTextureReleases{0};

}  // namespace

void Texture::ReloadAll() {
  g_TextureReloads.fetch_add(1, std::memory_order_relaxed);
}

int Texture::GetReloadAllCount() {
  return g_TextureReloads.load(std::memory_order_relaxed);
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
