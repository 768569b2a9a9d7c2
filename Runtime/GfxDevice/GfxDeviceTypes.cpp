#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int kChannelSizes[kMeshChannelCount] = {12, 12, 4, 8, 8, 16};
constexpr int kChannelDimensions[kMeshChannelCount] = {3, 3, 1, 2, 2, 4};
constexpr const char* kChannelNames[kMeshChannelCount] = {"VERTEX",   "NORMAL",    "COLOR",
                                                          "TEXCOORD", "TEXCOORD1", "TANGENT"};
// Longer names cannot match, so a fixed buffer holds every candidate.
constexpr size_t kLongestChannelName = 9;

bool IsChannel(int channel) {
  return channel >= 0 && channel < kMeshChannelCount;
}

}  // namespace

int GetPrimitiveCount(int count, PrimitiveKind kind) {
  switch (kind) {
    case kPrimitiveTriangles:
      return count / 3;
    case kPrimitiveTriangleStrip:
      return count - 2;
    case kPrimitiveQuads:
      return count / 4 * 2;
    case kPrimitiveLines:
      return count / 2;
    case kPrimitiveLineStrip:
      return count - 1;
    case kPrimitivePoints:
      return count;
  }
  return 0;
}

int GetDefaultChannelSize(int channel) {
  return IsChannel(channel) ? kChannelSizes[channel] : 0;
}

int GetDefaultChannelDimension(int channel) {
  return IsChannel(channel) ? kChannelDimensions[channel] : 0;
}

int GetDefaultChannelFormat(int channel) {
  return channel == kMeshChannelColor ? kChannelFormatColor : kChannelFormatFloat;
}

int GetDefaultVertexStride(uint32_t channelMask) {
  int stride = 0;
  for (int channel = 0; channel < kMeshChannelCount; ++channel)
    if ((channelMask & (1u << channel)) != 0) stride += kChannelSizes[channel];
  return stride;
}

int GetShaderChannelFromName(const char* name) {
  if (name == nullptr || std::strlen(name) > kLongestChannelName) return -1;
  char upper[kLongestChannelName + 1] = {};
  for (size_t i = 0; name[i] != '\0'; ++i)
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  for (int channel = 0; channel < kMeshChannelCount; ++channel)
    if (std::strcmp(upper, kChannelNames[channel]) == 0) return channel;
  return -1;
}
