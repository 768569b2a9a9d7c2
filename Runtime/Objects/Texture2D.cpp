#include "Runtime/Objects/Texture2D.h"

namespace {

int g_MasterTextureLimit = 0;
int g_GlobalAnisotropicMode = 1;

}  // namespace

void Texture::SetMasterTextureLimit(int limit, bool /*reloadTextures*/) {
  g_MasterTextureLimit = limit;
}

int Texture::GetMasterTextureLimit() {
  return g_MasterTextureLimit;
}

void Texture::SetGlobalAnisotropicMode(int mode) {
  g_GlobalAnisotropicMode = mode;
}

int Texture::GetGlobalAnisotropicMode() {
  return g_GlobalAnisotropicMode;
}
