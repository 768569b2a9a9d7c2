#include "Runtime/GfxDevice/TextureSettings.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace {

constexpr int kMaxFilterMode = 2;
constexpr int kMaxWrapMode = 1;

// Set from quality settings on the main thread, read wherever textures are applied.
std::atomic<int> g_UserMinAniso{1};
std::atomic<int> g_UserMaxAniso{16};

int EffectiveAnisoLevel(const GLTextureSettings& settings) {
  // Point filtering has nothing to filter anisotropically, and 0 is the stored form of "off".
  if (settings.m_Aniso == 0 || settings.m_FilterMode == 0) return 1;
  const int minimum = g_UserMinAniso.load(std::memory_order_relaxed);
  const int maximum = g_UserMaxAniso.load(std::memory_order_relaxed);
  if (settings.m_Aniso < minimum) return minimum;
  return std::min(settings.m_Aniso, maximum);
}

}  // namespace

void GLTextureSettings::CheckConsistency() {
  m_FilterMode = std::clamp(m_FilterMode, 0, kMaxFilterMode);
  m_WrapMode = std::clamp(m_WrapMode, 0, kMaxWrapMode);
}

void GLTextureSettings::Apply(GfxTextureId texture, TextureDimension dimension, bool hasMipMap,
                              int colorSpace) const {
  GetGfxDevice().SetTextureParams(texture, dimension, static_cast<FilterModeKind>(m_FilterMode), m_WrapMode,
                                  EffectiveAnisoLevel(*this), hasMipMap, colorSpace);
}

void SetGlobalAnisoLimits(int minimum, int maximum) {
  g_UserMinAniso.store(minimum, std::memory_order_relaxed);
  g_UserMaxAniso.store(maximum, std::memory_order_relaxed);
  if (minimum < 1) ErrorString("gUserMinAniso < 1");
  if (maximum > 16) ErrorString("gUserMaxAniso > 16");
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): minimum then maximum, as the limits are set
void GetGlobalAnisoLimits(int& minimum, int& maximum) {
  minimum = g_UserMinAniso.load(std::memory_order_relaxed);
  maximum = g_UserMaxAniso.load(std::memory_order_relaxed);
}
