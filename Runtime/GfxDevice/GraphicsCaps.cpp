#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace {

constexpr int kFirstFormatWithoutDefaultSupport = 15;
constexpr int kDefaultRenderTextureFormat = 7;
constexpr int kDefaultHDRRenderTextureFormat = 9;

}  // namespace

DeviceCaps::DeviceCaps() {
  for (int format = 0; format < kTextureFormatCount; ++format)
    supportsTextureFormat[format] = format < kFirstFormatWithoutDefaultSupport;
  for (bool& supported : supportsRenderTextureFormat)
    supported = false;
  supportsRenderTextureFormat[kDefaultRenderTextureFormat] = true;
  supportsRenderTextureFormat[kDefaultHDRRenderTextureFormat] = true;
}

DeviceCaps& GetDeviceCaps() {
  static DeviceCaps capabilities;
  return capabilities;
}
