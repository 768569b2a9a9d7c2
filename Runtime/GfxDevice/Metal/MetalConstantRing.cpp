#include "Runtime/GfxDevice/Metal/MetalConstantRing.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"

void MetalConstantRing::NewFrame(int frame) {
  m_Frame = frame;
  Rotate();
}

void MetalConstantRing::Rotate() {
  m_Current = (m_Current + 1) % kBufferCount;
  std::shared_ptr<mtl::Buffer>& buffer = m_Buffers[m_Current];
  // Frames still on the GPU may read the buffer: a fresh one takes its place (Metal keeps the old alive).
  if (buffer == nullptr || m_BufferFrames[m_Current] - m_CompletedFrame > 0) {
    buffer = m_Device.NewBuffer(kBufferBytes);
    buffer->label = FormatString("ConstBuffer_%i", m_Frame);
  }
  m_BufferFrames[m_Current] = m_Frame;
  m_WriteOffset = 0;
}

void MetalConstantRing::BeginBlock(const std::array<size_t, kStageCount>& stageSizes) {
  if (m_Buffers[m_Current] == nullptr) Rotate();
  m_WriteOffset += m_BlockSize;
  m_BlockSize = 0;
  for (size_t stage = 0; stage < kStageCount; ++stage) {
    m_StageOffsets[stage] = m_BlockSize;
    m_BlockSize += std::min(stageSizes[stage], kBufferBytes);
  }
  m_BlockSize =
      std::min((m_BlockSize + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment, kBufferBytes);
  if (m_WriteOffset + m_BlockSize > kBufferBytes) Rotate();
}

uint8_t* MetalConstantRing::StageConstants(int stage) {
  if (m_Buffers[m_Current] == nullptr || stage < 0 || stage >= kStageCount) return nullptr;
  return m_Buffers[m_Current]->Contents() + m_WriteOffset + m_StageOffsets[static_cast<size_t>(stage)];
}

void MetalConstantRing::CopyForward() {
  if (m_BlockSize == 0 || m_Buffers[m_Current] == nullptr) return;
  // Held while rotating, so the copy can read from the buffer it leaves.
  const std::shared_ptr<mtl::Buffer> previous = m_Buffers[m_Current];
  const uint8_t* source = previous->Contents() + m_WriteOffset;
  m_WriteOffset += m_BlockSize;
  if (m_WriteOffset + m_BlockSize > kBufferBytes) Rotate();
  // The copy is the block the next draw writes into.
  std::memmove(m_Buffers[m_Current]->Contents() + m_WriteOffset, source, m_BlockSize);
}

void MetalConstantRing::Bind(mtl::RenderCommandEncoder& encoder, int stage) const {
  if (m_Buffers[m_Current] == nullptr || stage < 0 || stage >= kStageCount) return;
  const size_t offset = m_WriteOffset + m_StageOffsets[static_cast<size_t>(stage)];
  constexpr int kVertexStage = 1, kFragmentStage = 2;
  if (stage == kVertexStage) encoder.SetVertexBuffer(m_Buffers[m_Current], offset, 0);
  if (stage == kFragmentStage) encoder.SetFragmentBuffer(m_Buffers[m_Current], offset, 0);
}
