#pragma once

#include <cstdint>

// One resolved texture stage for SetTextureCombinersThreadable and program binding: the texture, its
// dimension, tex-gen mode and identity flag packed in one word, the mip bias and the texture matrix
// (column-major). Texture slots fill it (TexEnv::GetBinding), so it lives with them below the device.
struct TexEnvData {
  static constexpr uint16_t kDimensionMask = 0x000F;
  static constexpr uint16_t kTexGenShift = 4;
  static constexpr uint16_t kTexGenMask = 0x00F0;
  static constexpr uint16_t kIdentityMatrix = 0x0100;

  uint32_t textureID = 0;
  uint16_t flags = 0;
  float mipBias = 0.0f;
  float matrix[16];

  int GetDimension() const { return flags & kDimensionMask; }
  int GetTexGen() const { return (flags & kTexGenMask) >> kTexGenShift; }
  bool IsIdentity() const { return (flags & kIdentityMatrix) != 0; }
};
