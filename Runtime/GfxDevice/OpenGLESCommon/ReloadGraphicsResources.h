#pragma once

// What ReloadGraphicsResources rebuilds after an OpenGL ES context was recreated.
enum ReloadGraphicsResourcesFlags : int {
  kReloadRenderTextures = 1,
  kReloadShaders = 2,
  kReloadTextures = 4,
  kReloadAllGraphicsResources = 7
};

// In this order: every texture uploads its pixels again (bit 4), every shader is parsed again with its GPU
// programs (bit 2), render textures drop their surfaces and recreate them on next use (bit 1).
void ReloadGraphicsResources(int flags);
