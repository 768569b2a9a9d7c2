#include "Runtime/GfxDevice/OpenGLESCommon/ReloadGraphicsResources.h"

#include "Runtime/Graphics/GraphicsResources.h"
#include "Runtime/Shaders/ShaderKit/ShaderAssetHooks.h"

void ReloadGraphicsResources(int flags) {
  if ((flags & kReloadTextures) != 0) ReloadAllTextures();
  if ((flags & kReloadShaders) != 0) ShaderKit::ReloadAllShaders();
  if ((flags & kReloadRenderTextures) != 0) ReleaseAllRenderTextures();
}
