#pragma once

#include <cstddef>
#include <string>

// The few file operations the read back-ends need: length of a path, open for reading, read at an offset.
namespace SerializeInternal {

// 0 when nothing readable is at the path.
size_t GetFileLength(const std::string& path);

class PosixFile {
 public:
  explicit PosixFile(const std::string& path);
  ~PosixFile();
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  bool IsOpen() const { return m_Descriptor >= 0; }
  // Bytes actually read; the rest of the destination is zero-filled.
  size_t ReadAt(void* destination, size_t position, size_t size);

 private:
  int m_Descriptor;
};

}  // namespace SerializeInternal
