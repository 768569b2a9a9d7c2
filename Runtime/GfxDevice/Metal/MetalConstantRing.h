#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Platform/Metal/MetalRecording.h"

// Every draw's constants, one block per draw, written into four GPU buffers used in turn. A buffer the GPU
// may still read (its frame is not completed yet) is replaced rather than waited for, and each draw starts
// from a copy of the previous block, so constants that do not change cost nothing.
class MetalConstantRing {
 public:
  static constexpr size_t kBufferBytes = 0x80000;
  static constexpr int kBufferCount = 4;
  static constexpr int kStageCount = 6;
  static constexpr size_t kBlockAlignment = 64;

  explicit MetalConstantRing(mtl::Device& device) : m_Device(device) {}

  // A new frame: remember it and move to the next buffer.
  void NewFrame(int frame);
  void SetCompletedFrame(int frame) { m_CompletedFrame = frame; }
  // Starts the next draw's block with the constant bytes each stage reserves (0: none), rounded up to 64.
  void BeginBlock(const std::array<size_t, kStageCount>& stageSizes);
  // Where a stage's constants go in the current block (null before the first block).
  uint8_t* StageConstants(int stage);
  // The next draw starts from a copy of this one's constants.
  void CopyForward();
  // Binds a stage's constants at buffer index 0 of the vertex (stage 1) or fragment (stage 2) stage.
  void Bind(mtl::RenderCommandEncoder& encoder, int stage) const;

  size_t GetWriteOffset() const { return m_WriteOffset; }
  size_t GetBlockSize() const { return m_BlockSize; }
  const std::shared_ptr<mtl::Buffer>& GetCurrentBuffer() const { return m_Buffers[m_Current]; }

 private:
  void Rotate();

  mtl::Device& m_Device;
  std::array<std::shared_ptr<mtl::Buffer>, kBufferCount> m_Buffers;
  std::array<int, kBufferCount> m_BufferFrames{};
  size_t m_Current = kBufferCount - 1;  // the first rotation starts at buffer 0
  size_t m_WriteOffset = 0;
  size_t m_BlockSize = 0;
  std::array<size_t, kStageCount> m_StageOffsets{};
  int m_Frame = 0;
  int m_CompletedFrame = -1;
};
