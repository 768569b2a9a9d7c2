#include "Runtime/GfxDevice/GraphicsCaps.h"

DeviceGraphicsCapabilities& GetDeviceGraphicsCapabilities() {
  static DeviceGraphicsCapabilities capabilities;
  return capabilities;
}
