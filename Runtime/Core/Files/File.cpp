#include "Runtime/Core/Files/File.h"

#include <unistd.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Thread.h"

namespace {

constexpr int kOpenRetries = 4;
constexpr double kOpenRetryDelaySeconds = 0.2;

const char* ModeString(int permission) {
  static const char* const kModes[] = {"rb", "wb", "r+b", "ab"};
  return permission >= File::kReadPermission && permission <= File::kAppendPermission ? kModes[permission]
                                                                                      : nullptr;
}

}  // namespace

FILE* OpenFileWithMode(const std::string& path, int permission) {
  const char* mode = ModeString(permission);
  return mode != nullptr ? std::fopen(PathToAbsolutePath(path).c_str(), mode) : nullptr;
}

bool File::Open(const std::string& path, int permission, int flags) {
  Close();
  m_Path = path;
  m_Position = 0;
  m_LastDirection = Direction::kNone;
  m_Stream = OpenFileWithMode(path, permission);
  for (int retries = 0; m_Stream == nullptr; ++retries) {
    if ((flags & kRetryOnOpenFail) == 0 || retries >= kOpenRetries) {
      if ((flags & kSilentReturnOnOpenFail) == 0) ErrorString("Failed to open file at path: " + path);
      return false;
    }
    Thread::Sleep(kOpenRetryDelaySeconds);
    m_Stream = OpenFileWithMode(path, permission);
  }
  if (permission == kAppendPermission) m_Position = static_cast<int32_t>(std::ftell(m_Stream));
  return true;
}

bool File::Close() {
  bool closed = true;
  if (m_Stream != nullptr) {
    closed = std::fclose(m_Stream) == 0;
    if (!closed) ErrorString("Closing file " + m_Path);
    m_Stream = nullptr;
  }
  m_Path.clear();
  return closed;
}

bool File::Sync() {
  return m_Stream != nullptr && std::fflush(m_Stream) == 0 && fsync(fileno(m_Stream)) == 0;
}

void File::PrepareFor(Direction direction) {
  if (m_LastDirection != Direction::kNone && m_LastDirection != direction) std::fseek(m_Stream, 0, SEEK_CUR);
  m_LastDirection = direction;
  std::clearerr(m_Stream);
}

bool File::SeekTo(int32_t offset) {
  // After a failed positioned operation the stream's offset is unknown: always seek.
  if (offset == m_Position && m_Position >= 0) return true;
  if (std::fseek(m_Stream, offset, SEEK_SET) != 0) {
    m_Position = -1;
    return false;
  }
  m_Position = offset;
  m_LastDirection = Direction::kNone;
  return true;
}

int File::Read(void* buffer, int size) {
  if (m_Stream == nullptr) {
    ErrorString("Reading failed because the file was not opened");
    return 0;
  }
  ORVEX_ASSERT(size >= 0);
  PrepareFor(Direction::kReading);
  const size_t read = std::fread(buffer, 1, static_cast<size_t>(size), m_Stream);
  if (read < static_cast<size_t>(size) && std::ferror(m_Stream)) return 0;
  m_Position += static_cast<int32_t>(read);
  return static_cast<int>(read);
}

int File::ReadAt(int32_t offset, void* buffer, int size) {
  if (m_Stream == nullptr) {
    ErrorString("Reading failed because the file was not opened");
    return 0;
  }
  if (!SeekTo(offset)) return 0;
  const int read = Read(buffer, size);
  if (std::ferror(m_Stream)) m_Position = -1;
  return read;
}

bool File::Write(const void* data, int size) {
  if (m_Stream == nullptr) {
    ErrorString("Writing failed because the file was not opened");
    return false;
  }
  ORVEX_ASSERT(size >= 0);
  PrepareFor(Direction::kWriting);
  if (std::fwrite(data, 1, static_cast<size_t>(size), m_Stream) != static_cast<size_t>(size)) return false;
  m_Position += size;
  return true;
}

bool File::WriteAt(int32_t offset, const void* data, int size) {
  if (m_Stream == nullptr) {
    ErrorString("Writing failed because the file was not opened");
    return false;
  }
  if (!SeekTo(offset)) return false;
  if (Write(data, size)) return true;
  m_Position = -1;
  return false;
}
