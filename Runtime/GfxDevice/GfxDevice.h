#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The graphics device interface: one implementation per rendering backend. Only what the engine core
// already calls is declared here; the device grows as the code that drives it arrives.
class GfxDevice {
 public:
  virtual ~GfxDevice() = default;

  // Sampling parameters of a device texture. anisoLevel comes already clamped to the engine's limits;
  // wrapMode is 0 repeat, 1 clamp.
  virtual void SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter,
                                int wrapMode, int anisoLevel, bool hasMipMap, int colorSpace) = 0;
};

// The current device. Until a device is installed this is a null device that draws nothing, so code that
// talks to the device also runs headless.
GfxDevice& GetGfxDevice();

// Makes `device` the current device (not owned); null goes back to the null device. The device belongs to
// the thread that renders: install it before that thread uses GetGfxDevice.
void SetGfxDevice(GfxDevice* device);
