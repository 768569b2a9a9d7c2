#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace {

// The target each mesh channel feeds when the bindings are the default ones.
constexpr int kDefaultTargetOfChannel[kMeshChannelCount] = {1, 3, 2, 5, 6, 7};

bool IsDefaultPair(int source, int target) {
  return source >= 0 && source < kMeshChannelCount && kDefaultTargetOfChannel[source] == target;
}

}  // namespace

void VertexChannelBindings::Init() {
  targetMask = 0;
  sourceMask = 0;
  for (uint8_t& target : targets)
    target = kUnbound;
  spare = kUnbound;
  isDefault = true;
}

void VertexChannelBindings::Bind(int source, int target) {
  if (target > 0 && target < kTargetCount) {
    targets[target] = static_cast<uint8_t>(source);
    targetMask |= 1u << target;
  }
  if (source >= 0 && source < 32) sourceMask |= 1u << source;
  if (isDefault && target != 0) isDefault = IsDefaultPair(source, target);
}

void VertexChannelBindings::CopyFromParser(const int* sourceOfTarget, int targetCount,
                                           uint32_t parsedTargetMask, uint32_t parsedSourceMask) {
  Init();
  sourceMask = parsedSourceMask;
  for (int target = 1; target < targetCount && target < kTargetCount; ++target) {
    if ((parsedTargetMask & (1u << target)) == 0) continue;
    const int source = sourceOfTarget[target];
    targets[target] = source >= 0 ? static_cast<uint8_t>(source) : kUnbound;
    targetMask |= 1u << target;
    if (!IsDefaultPair(source, target)) isDefault = false;
  }
}

void VertexChannelBindings::Unbind(int target) {
  if (target <= 0 || target >= kTargetCount) return;
  targetMask &= ~(1u << target);
  targets[target] = kUnbound;
  isDefault = true;
  for (int slot = 1; slot < kTargetCount; ++slot)
    if (targets[slot] != kUnbound && !IsDefaultPair(targets[slot], slot)) isDefault = false;
}
