#include "Runtime/GfxDevice/NullGfxDevice.h"

void NullGfxDevice::SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter,
                                     int wrapMode, int anisoLevel, bool hasMipMap, int colorSpace) {
  m_LastTextureParams = {texture, dimension, filter, wrapMode, anisoLevel, hasMipMap, colorSpace};
  ++m_TextureParamsCalls;
}
