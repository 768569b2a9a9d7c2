#include "Runtime/GfxDevice/OpenGLES3/DataBufferGLES30.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/AllocationRegistry.h"
#include "Runtime/GfxDevice/GfxAllocationKeys.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

struct BindingInfo {
  GLenum target;
  GLenum usage;
};

constexpr BindingInfo kBindings[kBufferBindingCount] = {{GL_ARRAY_BUFFER, GL_STATIC_DRAW},
                                                        {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
                                                        {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY},
                                                        {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
                                                        {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
                                                        {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
                                                        {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW}};

// A buffer counts as in use while a draw of this frame or the previous one read it.
constexpr uint32_t kInUseFrames = 2;
constexpr uint32_t kCollectEvery = 10;
constexpr float kCollectAge = 59.0f;

BindingInfo BindingInfoOf(int binding) {
  if (static_cast<unsigned>(binding) < kBufferBindingCount) return kBindings[binding];
  PrintfConsole("ERROR: Invalid DataBufferGLES30 binding: %d", binding);
  PrintfConsole("ERROR: Invalid DataBufferGLES30 usage: %d", binding);
  return {GL_COPY_WRITE_BUFFER, GL_DYNAMIC_DRAW};
}

const void* BufferAllocationKey(GLuint name) {
  return GfxAllocationKey(name, kVertexBufferAllocationTag);
}

}  // namespace

DataBufferGLES30::DataBufferGLES30(BufferManagerGLES30& pool, uint32_t size, int binding)
    : m_Pool(pool), m_Size(size), m_Binding(binding), m_UsedFrame(pool.GetFrame() - kInUseFrames) {
  const BindingInfo info = BindingInfoOf(binding);
  m_Target = info.target;
  m_Usage = info.usage;
  gGL.GenBuffers(1, &m_Name);
}

DataBufferGLES30::~DataBufferGLES30() {
  if (m_Name == 0) return;
  UnregisterAllocation(BufferAllocationKey(m_Name));
  gGL.DeleteBuffers(1, &m_Name);
}

void DataBufferGLES30::RecreateWithData(uint32_t size, const void* data) {
  gGL.BindBuffer(m_Target, m_Name);
  gGL.BufferData(m_Target, static_cast<GLsizeiptr>(size), data, m_Usage);
  gGL.BindBuffer(m_Target, 0);
  m_Size = size;
  m_Allocated = true;
  m_AllocatedFrame = m_Pool.GetFrame();
  UnregisterAllocation(BufferAllocationKey(m_Name));
  RegisterAllocation(BufferAllocationKey(m_Name), static_cast<int>(size), nullptr, __FILE__, __LINE__);
}

void DataBufferGLES30::EnsureStorage(uint32_t size) {
  if (!m_Allocated || m_Size < size) RecreateWithData(size, nullptr);
}

void DataBufferGLES30::Upload(uint32_t offset, uint32_t size, const void* data) {
  if (!m_Allocated) {
    if (offset == 0 && size == m_Size) {
      RecreateWithData(size, data);
      MarkUpdated();
      return;
    }
    RecreateWithData(m_Size, nullptr);
  }
  gGL.BindBuffer(m_Target, m_Name);
  if (GetDeviceCaps().alwaysRespecifyBuffers) {
    void* mapped = gGL.MapBufferRange(
        m_Target, offset, size, GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT);
    if (mapped != nullptr) std::memcpy(mapped, data, size);
    gGL.UnmapBuffer(m_Target);
  } else {
    gGL.BufferSubData(m_Target, offset, size, data);
  }
  gGL.BindBuffer(m_Target, 0);
  MarkUpdated();
}

void* DataBufferGLES30::Map(uint32_t offset, uint32_t size, GLbitfield access) {
  if (!m_Allocated) RecreateWithData(m_Size, nullptr);
  gGL.BindBuffer(m_Target, m_Name);
  void* mapped = gGL.MapBufferRange(m_Target, offset, size, access);
  gGL.BindBuffer(m_Target, 0);
  return mapped;
}

void DataBufferGLES30::FlushMappedRange(uint32_t offset, uint32_t size) {
  gGL.BindBuffer(m_Target, m_Name);
  gGL.FlushMappedBufferRange(m_Target, offset, size);
  gGL.BindBuffer(m_Target, 0);
}

void DataBufferGLES30::Unmap() {
  gGL.BindBuffer(m_Target, m_Name);
  gGL.UnmapBuffer(m_Target);
  gGL.BindBuffer(m_Target, 0);
  MarkUpdated();
}

void DataBufferGLES30::MarkUpdated() {
  m_UpdatedFrame = m_Pool.GetFrame();
}

void DataBufferGLES30::MarkUsed() {
  m_UsedFrame = m_Pool.GetFrame();
}

bool DataBufferGLES30::IsInUse() const {
  return m_Pool.GetFrame() - m_UsedFrame < kInUseFrames;
}

void DataBufferGLES30::Release() {
  m_Pool.Release(this);
}

// --- The pool ---

BufferManagerGLES30::~BufferManagerGLES30() {
  ForgetAll();
}

DataBufferGLES30* BufferManagerGLES30::Acquire(uint32_t size, int binding) {
  if (static_cast<unsigned>(binding) < kBufferBindingCount) {
    auto& free = m_Free[binding];
    const auto found = free.lower_bound(size);
    // Reuse wastes at most half of a buffer.
    if (found != free.end() && found->first / 2 < size) {
      DataBufferGLES30* buffer = found->second;
      free.erase(found);
      return buffer;
    }
  }
  return new DataBufferGLES30(*this, size, binding);
}

void BufferManagerGLES30::Release(DataBufferGLES30* buffer) {
  if (buffer == nullptr) return;
  if (buffer->IsInUse())
    m_Released.push_back(buffer);
  else
    InsertFree(buffer);
}

void BufferManagerGLES30::InsertFree(DataBufferGLES30* buffer) {
  if (static_cast<unsigned>(buffer->GetBinding()) >= kBufferBindingCount) {
    delete buffer;
    return;
  }
  m_Free[buffer->GetBinding()].emplace(buffer->GetSize(), buffer);
}

void BufferManagerGLES30::FrameStep() {
  ++m_Frame;
  for (size_t i = 0; i < m_Released.size();) {
    if (m_Released[i]->IsInUse()) {
      ++i;
      continue;
    }
    InsertFree(m_Released[i]);
    m_Released[i] = m_Released.back();
    m_Released.pop_back();
  }
  if (m_Frame % kCollectEvery != 0) return;
  for (auto& free : m_Free) {
    for (auto it = free.begin(); it != free.end();) {
      DataBufferGLES30* buffer = it->second;
      // Large buffers are let go sooner: a buffer of 300,000 bytes or more after 9 idle frames.
      const float idle = static_cast<float>(m_Frame - buffer->GetUsedFrame());
      const float sizeBonus = std::min(static_cast<float>(buffer->GetSize()) * (1.0f / 6000.0f), 50.0f);
      if (idle + sizeBonus >= kCollectAge) {
        delete buffer;
        it = free.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void BufferManagerGLES30::ForgetAll() {
  for (DataBufferGLES30* buffer : m_Released) {
    buffer->ForgetName();
    delete buffer;
  }
  m_Released.clear();
  for (auto& free : m_Free) {
    for (auto& entry : free) {
      entry.second->ForgetName();
      delete entry.second;
    }
    free.clear();
  }
}

size_t BufferManagerGLES30::GetFreeCount(int binding) const {
  return static_cast<unsigned>(binding) < kBufferBindingCount ? m_Free[binding].size() : 0;
}

BufferManagerGLES30& GetBufferManagerGLES30() {
  // Never destroyed: buffers may be released during static destruction, after the context is gone.
  static BufferManagerGLES30* pool = new BufferManagerGLES30();
  return *pool;
}
