#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bulk data kept beside a serialized file ("resG", "res" and "resS" companions) instead of inside the
// object stream. A streamed image keeps only its path; its data is loaded later by the class that uses it.
class ResourceImage {
 public:
  ResourceImage(const std::string& path, bool streamed);
  ~ResourceImage();
  ResourceImage(const ResourceImage&) = delete;
  ResourceImage& operator=(const ResourceImage&) = delete;

  const std::string& GetPath() const { return m_Path; }
  const uint8_t* GetData() const { return m_Data; }
  size_t GetSize() const { return m_Size; }
  // The bytes [offset, offset + size) of the image, or null when the image holds no such range.
  const void* GetRange(size_t offset, size_t size) const;

 private:
  uint8_t* m_Data = nullptr;
  size_t m_Size = 0;
  std::string m_Path;
};

// The images found beside one serialized file, by position.
enum ResourceImageSlot : int {
  kResourceImageSlotGPU = 0,       // "resG"
  kResourceImageSlotDefault = 1,   // "res"
  kResourceImageSlotStreamed = 2,  // "resS"
  kResourceImageSlotCount = 3,
};

struct ResourceImageGroup {
  ResourceImage* resourceImages[kResourceImageSlotCount] = {};
};

// Where a class that streams its bulk data finds it later.
struct StreamingInfo {
  uint32_t offset = 0;
  uint32_t size = 0;
  std::string path;
};
