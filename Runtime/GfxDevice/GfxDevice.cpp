#include "Runtime/GfxDevice/GfxDevice.h"

#include <atomic>

#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace {

NullGfxDevice& GetNullGfxDevice() {
  static NullGfxDevice device;
  return device;
}

// Installed on the main thread at start-up but read from wherever the device is reached, so published
// with release/acquire rather than as a bare pointer.
std::atomic<GfxDevice*> g_CurrentDevice{nullptr};

}  // namespace

GfxDevice& GetGfxDevice() {
  GfxDevice* device = g_CurrentDevice.load(std::memory_order_acquire);
  return device != nullptr ? *device : GetNullGfxDevice();
}

void SetGfxDevice(GfxDevice* device) {
  g_CurrentDevice.store(device, std::memory_order_release);
}
