#include "Runtime/Core/Math/ColorSpace.h"

#include <atomic>

namespace {

// Read by render and loading code on other threads while the main thread sets it.
std::atomic<ColorSpaceSettingSource> gColorSpaceSettingSource{nullptr};

constexpr int kNoPlayerSettings = -1;

}  // namespace

void SetColorSpaceSettingSource(ColorSpaceSettingSource source) {
  gColorSpaceSettingSource.store(source, std::memory_order_release);
}

int GetActiveColorSpace() {
  const ColorSpaceSettingSource source = gColorSpaceSettingSource.load(std::memory_order_acquire);
  return source != nullptr ? source() : kNoPlayerSettings;
}
