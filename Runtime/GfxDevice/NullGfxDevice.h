#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

// A device without hardware: every call succeeds and does nothing. It keeps the last sampling parameters
// it was given and a count of the calls, so headless runs and tests can see what the engine asked for.
class NullGfxDevice final : public GfxDevice {
 public:
  struct TextureParams {
    GfxTextureId texture = 0;
    TextureDimension dimension = TextureDimension::None;
    FilterModeKind filter = FilterModeKind::Point;
    int wrapMode = 0;
    int anisoLevel = 0;
    bool hasMipMap = false;
    int colorSpace = 0;
  };

  void SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter, int wrapMode,
                        int anisoLevel, bool hasMipMap, int colorSpace) override;

  const TextureParams& GetLastTextureParams() const { return m_LastTextureParams; }
  int GetTextureParamsCallCount() const { return m_TextureParamsCalls; }

 private:
  TextureParams m_LastTextureParams;
  int m_TextureParamsCalls = 0;
};
