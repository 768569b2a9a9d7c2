#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes held as a table of equal blocks, the last one padded, the way memory-backed readers (downloaded
// files, memory streams) hand data to the engine.
class BlockedBytes {
 public:
  BlockedBytes(const std::vector<uint8_t>& bytes, size_t blockSize) : m_Size(bytes.size()) {
    for (size_t start = 0; start < bytes.size(); start += blockSize) {
      const size_t end = std::min(bytes.size(), start + blockSize);
      m_Storage.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(start),
                             bytes.begin() + static_cast<ptrdiff_t>(end));
      m_Storage.back().resize(blockSize);
    }
    for (auto& block : m_Storage)
      m_Pointers.push_back(block.data());
  }
  uint8_t** Blocks() { return m_Pointers.data(); }
  size_t Size() const { return m_Size; }

 private:
  std::vector<std::vector<uint8_t>> m_Storage;
  std::vector<uint8_t*> m_Pointers;
  size_t m_Size;
};
