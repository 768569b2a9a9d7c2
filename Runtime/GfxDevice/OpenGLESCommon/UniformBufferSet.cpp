#include "Runtime/GfxDevice/OpenGLESCommon/UniformBufferSet.h"

#include <cstring>

#include "Runtime/Core/Memory/AllocationRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxAllocationKeys.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

const void* AllocationKeyOf(GLuint buffer) {
  return GfxAllocationKey(buffer, kUniformBufferAllocationTag);
}

}  // namespace

int UniformBufferSet::Find(uint32_t key) const {
  for (size_t i = 0; i < m_Keys.size(); ++i)
    if (m_Keys[i] == key) return static_cast<int>(i);
  return -1;
}

void UniformBufferSet::FindOrCreate(int nameIndex, int size) {
  const uint32_t key = KeyOf(nameIndex, size);
  if (size <= 0 || Find(key) >= 0) return;
  uint8_t* copy = static_cast<uint8_t*>(ORVEX_MALLOC_NULL(kMemGfxDevice, static_cast<size_t>(size)));
  if (copy == nullptr) return;
  std::memset(copy, 0, static_cast<size_t>(size));
  GLuint buffer = 0;
  gGL.GenBuffers(1, &buffer);
  gGL.BindBuffer(GL_UNIFORM_BUFFER, buffer);
  gGL.BufferData(GL_UNIFORM_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
  RegisterAllocation(AllocationKeyOf(buffer), size, nullptr, __FILE__, __LINE__);
  m_Entries.push_back({copy, buffer, -1, 1});
  m_Keys.push_back(key);
}

int UniformBufferSet::SetBinding(int nameIndex, int bindingPoint, int size) {
  const int entry = Find(KeyOf(nameIndex, size));
  if (entry >= 0 && bindingPoint >= 0) m_Entries[entry].bindingPoint = static_cast<int16_t>(bindingPoint);
  return entry;
}

void UniformBufferSet::ResetBindings() {
  for (Entry& entry : m_Entries)
    entry.bindingPoint = -1;
}

void UniformBufferSet::SetData(int entry, int offset, const void* data, int length) {
  if (entry < 0 || entry >= GetEntryCount() || offset < 0 || length < 0) return;
  if (length > SizeOf(m_Keys[entry]) - offset) return;
  Entry& target = m_Entries[entry];
  uint8_t* destination = target.copy + offset;
  if (std::memcmp(destination, data, static_cast<size_t>(length)) == 0) return;
  std::memcpy(destination, data, static_cast<size_t>(length));
  target.dirty = 1;
}

void UniformBufferSet::Update() {
  for (size_t i = 0; i < m_Entries.size(); ++i) {
    Entry& entry = m_Entries[i];
    if (entry.dirty != 0) {
      gGL.BindBuffer(GL_UNIFORM_BUFFER, entry.buffer);
      gGL.BufferData(GL_UNIFORM_BUFFER, SizeOf(m_Keys[i]), entry.copy, GL_DYNAMIC_DRAW);
    }
    if (entry.bindingPoint >= 0 && gGL.BindBufferBase != nullptr)
      gGL.BindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(entry.bindingPoint), entry.buffer);
    entry.dirty = 0;
  }
}

void UniformBufferSet::Clear() {
  for (Entry& entry : m_Entries) {
    ORVEX_FREE(kMemGfxDevice, entry.copy);
    if (entry.buffer != 0) {
      UnregisterAllocation(AllocationKeyOf(entry.buffer));
      gGL.DeleteBuffers(1, &entry.buffer);
    }
  }
  m_Entries.clear();
  m_Keys.clear();
}
