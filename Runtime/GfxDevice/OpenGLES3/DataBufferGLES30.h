#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

class BufferManagerGLES30;

// What a pooled buffer is bound as; each binding has its own GL target and usage and its own free list.
enum DataBufferBinding : int {
  kBufferStaticVertices = 0,
  kBufferDynamicVertices = 1,
  kBufferTransformFeedback = 2,
  kBufferStaticIndices = 3,
  kBufferDynamicIndices = 4,
  kBufferStaticUniforms = 5,
  kBufferDynamicUniforms = 6,
  kBufferBindingCount = 7
};

// One GL buffer object of the OpenGL ES 3 device, taken from and returned to the process-wide pool. It
// remembers the pool frames of its last storage allocation, write and draw, so that the pool keeps it away
// from reuse while the GPU may still read it.
class DataBufferGLES30 {
 public:
  DataBufferGLES30(BufferManagerGLES30& pool, uint32_t size, int binding);
  ~DataBufferGLES30();
  DataBufferGLES30(const DataBufferGLES30&) = delete;
  DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

  // Gives the buffer storage of the size, filled from data when not null.
  void RecreateWithData(uint32_t size, const void* data);
  void EnsureStorage(uint32_t size);
  void Upload(uint32_t offset, uint32_t size, const void* data);
  void* Map(uint32_t offset, uint32_t size, GLbitfield access);
  void FlushMappedRange(uint32_t offset, uint32_t size);
  void Unmap();
  void MarkUpdated();
  void MarkUsed();
  // A draw of this pool frame or the previous one read it.
  bool IsInUse() const;
  // Back to the pool; the caller forgets the pointer.
  void Release();
  // After a lost context: the name is no longer valid and must not be deleted.
  void ForgetName() { m_Name = 0; }

  GLuint GetName() const { return m_Name; }
  uint32_t GetSize() const { return m_Size; }
  int GetBinding() const { return m_Binding; }
  GLenum GetTarget() const { return m_Target; }
  bool IsAllocated() const { return m_Allocated; }
  uint32_t GetUsedFrame() const { return m_UsedFrame; }
  uint32_t GetUpdatedFrame() const { return m_UpdatedFrame; }

 private:
  BufferManagerGLES30& m_Pool;
  GLuint m_Name = 0;
  uint32_t m_Size;
  int m_Binding;
  GLenum m_Target;
  GLenum m_Usage;
  bool m_Allocated = false;
  uint32_t m_AllocatedFrame = 0;
  uint32_t m_UpdatedFrame = 0;
  // Far in the past, so a new buffer is free at once.
  uint32_t m_UsedFrame;
};

// The process-wide pool of GL buffers: free buffers per binding ordered by capacity, buffers released while
// still in use waiting for their two frames, and an idle collector every tenth frame that lets large
// buffers go sooner than small ones.
class BufferManagerGLES30 {
 public:
  BufferManagerGLES30() = default;
  ~BufferManagerGLES30();
  BufferManagerGLES30(const BufferManagerGLES30&) = delete;
  BufferManagerGLES30& operator=(const BufferManagerGLES30&) = delete;

  // A free buffer of at least the size and below twice it, else a new one of exactly the size (no storage).
  DataBufferGLES30* Acquire(uint32_t size, int binding);
  void Release(DataBufferGLES30* buffer);
  // The device's end of frame: the frame counter moves on, released buffers that are no longer in use
  // become free, and every tenth frame idle free buffers are deleted.
  void FrameStep();
  // After a lost context: every pooled buffer is freed without GL calls.
  void ForgetAll();

  uint32_t GetFrame() const { return m_Frame; }
  size_t GetFreeCount(int binding) const;
  size_t GetReleasedCount() const { return m_Released.size(); }

 private:
  void InsertFree(DataBufferGLES30* buffer);

  uint32_t m_Frame = 0;
  std::vector<DataBufferGLES30*> m_Released;
  std::multimap<uint32_t, DataBufferGLES30*> m_Free[kBufferBindingCount];
};

BufferManagerGLES30& GetBufferManagerGLES30();
