#include "Runtime/Core/Serialize/ResourceImage.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/Internal/PosixFile.h"

ResourceImage::ResourceImage(const std::string& path, bool streamed) : m_Path(path) {
  if (streamed) return;
  m_Size = SerializeInternal::GetFileLength(path);
  m_Data = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemResource, m_Size, 16));
  if (m_Data == nullptr) {
    m_Size = 0;
    return;
  }
  SerializeInternal::PosixFile file(path);
  if (file.ReadAt(m_Data, 0, m_Size) != m_Size) ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage() {
  ORVEX_FREE(kMemResource, m_Data);
}

const void* ResourceImage::GetRange(size_t offset, size_t size) const {
  if (m_Data == nullptr || offset > m_Size || size > m_Size - offset) return nullptr;
  return m_Data + offset;
}
