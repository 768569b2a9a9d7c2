#pragma once

// The engine-wide graphics resources a device rebuilds after its context was lost. The texture objects sit
// above the device, so they install what a reload does; until render textures are written, their release
// only keeps count of what was asked so headless runs and tests can see it.

// Every texture object uploads its pixels again (through the installed hook; nothing without one).
void ReloadAllTextures();
void SetReloadAllTexturesHook(void (*hook)());

// The active render texture is released and every render texture recreates its surfaces on next use.
void ReleaseAllRenderTextures();
int GetReleaseAllRenderTexturesCount();

// Render textures as the device layer asks about them (least form until render textures are written).
class RenderTexture {
 public:
  // Whether render textures can be used (the device's render-to-texture capability).
  static bool IsEnabled();
  // The current render texture, or null for the back buffer.
  static RenderTexture* GetActive();
};
