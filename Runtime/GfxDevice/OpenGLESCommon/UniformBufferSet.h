#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

// The uniform buffers behind the uniform blocks of linked programs (OpenGL ES 3): one GL buffer with a CPU
// copy per distinct (block name, size), shared by every program that declares such a block. Values are
// written into the copies, and only changed copies are uploaded before a draw.
class UniformBufferSet {
 public:
  UniformBufferSet() = default;
  ~UniformBufferSet() { Clear(); }
  UniformBufferSet(const UniformBufferSet&) = delete;
  UniformBufferSet& operator=(const UniformBufferSet&) = delete;

  // Ensures an entry for the block (name index below 65536, size in bytes below 65536).
  void FindOrCreate(int nameIndex, int size);
  // The entry index of the block, or -1; a binding point of 0 or more is stored in the entry.
  int SetBinding(int nameIndex, int bindingPoint, int size);
  void ResetBindings();
  // Writes into the entry's copy, marking it dirty only when something changed. A write that does not lie
  // inside the copy is refused.
  void SetData(int entry, int offset, const void* data, int length);
  // Uploads the dirty copies and binds every entry that has a binding point.
  void Update();
  // Deletes every buffer and copy.
  void Clear();

  int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }
  GLuint GetBuffer(int entry) const { return m_Entries[entry].buffer; }
  bool IsDirty(int entry) const { return m_Entries[entry].dirty != 0; }
  int GetBindingPoint(int entry) const { return m_Entries[entry].bindingPoint; }

 private:
  struct Entry {
    uint8_t* copy;
    GLuint buffer;
    int16_t bindingPoint;
    uint8_t dirty;
  };
  static uint32_t KeyOf(int nameIndex, int size) {
    return static_cast<uint32_t>(nameIndex) | (static_cast<uint32_t>(size) << 16);
  }
  static int SizeOf(uint32_t key) { return static_cast<int>(key >> 16); }
  int Find(uint32_t key) const;

  std::vector<uint32_t> m_Keys;
  std::vector<Entry> m_Entries;
};
