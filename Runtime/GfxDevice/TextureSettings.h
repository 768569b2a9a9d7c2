#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The sampling settings of one texture, serialized by every texture kind as m_TextureSettings.
struct GLTextureSettings {
  static const char* GetTypeString() { return "GLTextureSettings"; }
  static constexpr size_t kMinimumBinarySize = 16;

  int32_t m_FilterMode = 1;  // 0 point, 1 bilinear, 2 trilinear
  int32_t m_Aniso = 1;       // anisotropy level; 0 means 1
  float m_MipBias = 0.0f;
  int32_t m_WrapMode = 0;  // 0 repeat, 1 clamp

  void Reset() { *this = GLTextureSettings(); }
  // Pulls filter and wrap modes read from data back into their ranges.
  void CheckConsistency();
  // Hands the settings to the current device for `texture`, with the anisotropy clamped to the global
  // limits. hasMipMap and colorSpace are the texture's own.
  void Apply(GfxTextureId texture, TextureDimension dimension, bool hasMipMap, int colorSpace) const;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
  }
};

// The process-wide anisotropy limits every texture is clamped to (initially 1 and 16). Values outside
// 1..16 are reported but stored as given.
void SetGlobalAnisoLimits(int minimum, int maximum);
void GetGlobalAnisoLimits(int& minimum, int& maximum);
