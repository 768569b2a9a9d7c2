#include "Runtime/Core/Serialize/Internal/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace SerializeInternal {

size_t GetFileLength(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<size_t>(status.st_size);
}

PosixFile::PosixFile(const std::string& path) : m_Descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

PosixFile::~PosixFile() {
  if (m_Descriptor >= 0) close(m_Descriptor);
}

size_t PosixFile::ReadAt(void* destination, size_t position, size_t size) {
  auto* out = static_cast<char*>(destination);
  size_t done = 0;
  while (m_Descriptor >= 0 && done < size) {
    const ssize_t got = pread(m_Descriptor, out + done, size - done, static_cast<off_t>(position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  if (done < size) memset(out + done, 0, size - done);
  return done;
}

}  // namespace SerializeInternal
