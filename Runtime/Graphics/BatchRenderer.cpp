#include "Runtime/Graphics/BatchRenderer.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace {

constexpr uint32_t kPositionChannel = 1;

BatchDrawFunction g_BatchDraw[kRendererTypeCount] = {};

bool IsBatchingKind(uint8_t kind) {
  return kind == kRendererMesh || kind == kRendererSprite || kind == kRendererParticleSystem;
}

void RenderAlone(const BatchInstance& instance, const VertexChannelBindings& pass) {
  GetGfxDevice().SetWorldMatrixAndType(instance.matrix.m_Data, instance.transformType);
  instance.renderer->Render(instance.subsetIndex, pass);
}

}  // namespace

void SetBatchDrawFunction(uint8_t kind, BatchDrawFunction draw) {
  if (kind < kRendererTypeCount) g_BatchDraw[kind] = draw;
}

BatchRenderer::BatchRenderer() {
  m_Instances.reserve(kReservedInstances);
}

void BatchRenderer::Add(BaseRenderer* renderer, int subsetIndex, const VertexChannelBindings* pass,
                        const Matrix4x4f& matrix, uint32_t transformType) {
  const uint8_t kind = renderer->GetRendererType();
  if (pass != m_Pass || kind != m_Kind) {
    Flush();
    m_Pass = pass;
    m_Kind = kind;
  }
  // Batches are transformed to world space on the processor: texture generation that reads object-space
  // positions or normals would see the wrong ones.
  GfxDevice& device = GetGfxDevice();
  const bool batchable = (pass->sourceMask & kPositionChannel) != 0 &&
                         !device.IsPositionRequiredForTexGenAny() && !device.IsNormalRequiredForTexGenAny() &&
                         IsBatchingKind(kind) && renderer->CanJoinBatch();
  const BatchInstance instance{matrix, renderer, subsetIndex, transformType};
  if (batchable)
    m_Instances.push_back(instance);
  else
    RenderAlone(instance, *pass);
}

void BatchRenderer::Flush() {
  if (m_Instances.size() == 1) {
    RenderAlone(m_Instances.front(), *m_Pass);
  } else if (!m_Instances.empty()) {
    if (BatchDrawFunction draw = g_BatchDraw[m_Kind])
      draw(m_Instances.data(), static_cast<int>(m_Instances.size()), *m_Pass);
    else
      for (const BatchInstance& instance : m_Instances)
        RenderAlone(instance, *m_Pass);
  }
  m_Instances.clear();
  m_Pass = nullptr;
  m_Kind = kRendererNone;
}
