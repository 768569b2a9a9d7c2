#pragma once

#include <cstdint>

// Which mesh channel feeds each shader vertex input. Inputs (targets) are numbered from 1: 1 position,
// 2 colour, 3 normal, 4 unused, 5 and up texture coordinates (the default pairs: vertex 1, normal 3,
// colour 2, uv0 5, uv1 6, tangent 7).
struct VertexChannelBindings {
  static constexpr int kTargetCount = 28;
  static constexpr uint8_t kUnbound = 255;

  VertexChannelBindings() { Init(); }

  // Unbinds every target and marks the bindings default.
  void Init();
  // Target 0 records nothing but the source's mask bit; binding a non-default pair clears isDefault.
  void Bind(int source, int target);
  void Unbind(int target);
  // Takes a parse-time table (a source per target, -1 unbound, and both masks); targets past the last slot
  // are dropped. The bindings are default when every bound source sits at its conventional target.
  void CopyFromParser(const int* sourceOfTarget, int targetCount, uint32_t parsedTargetMask,
                      uint32_t parsedSourceMask);

  int GetSourceForTarget(int target) const { return target < kTargetCount ? targets[target] : kUnbound; }
  bool IsTargetBound(int target) const { return target < kTargetCount && (targetMask & (1u << target)) != 0; }

  uint32_t targetMask;
  uint32_t sourceMask;
  uint8_t targets[kTargetCount];
  uint8_t spare;
  bool isDefault;
};
