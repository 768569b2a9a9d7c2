#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"

#include "Runtime/Graphics/BaseRenderer.h"

struct VertexChannelBindings;

// One held draw.
struct BatchInstance {
  Matrix4x4f matrix;
  BaseRenderer* renderer;
  int subsetIndex;
  uint32_t transformType;
};

// Draws instances[0..count) of one renderer kind, all with one pass, as few draws as the kind can.
using BatchDrawFunction = void (*)(const BatchInstance* instances, int count,
                                   const VertexChannelBindings& pass);
// The renderer libraries install their kind's batch drawing when they start (null removes it). A kind without
// one draws its held instances one by one.
void SetBatchDrawFunction(uint8_t kind, BatchDrawFunction draw);

// Holds back consecutive draws of one pass and one renderer kind and draws them together; draws that cannot
// batch go through at once. The render loop flushes whenever render state changes and at the end. Main
// thread.
class BatchRenderer {
 public:
  BatchRenderer();

  // The pass bindings must stay alive until the next Flush (the render loop keeps the pass set meanwhile).
  void Add(BaseRenderer* renderer, int subsetIndex, const VertexChannelBindings* pass,
           const Matrix4x4f& matrix, uint32_t transformType);
  void Flush();

  size_t GetHeldCount() const { return m_Instances.size(); }

 private:
  static constexpr size_t kReservedInstances = 128;

  std::vector<BatchInstance> m_Instances;
  const VertexChannelBindings* m_Pass = nullptr;
  uint8_t m_Kind = kRendererNone;
};
