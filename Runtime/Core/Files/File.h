#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A file over the C library's buffered streams with the position the engine believes it is at. Relative
// paths resolve against the engine's current directory (PathToAbsolutePath).
class File {
 public:
  enum Permission : int {
    kReadPermission = 0,
    kWritePermission = 1,
    kReadWritePermission = 2,
    kAppendPermission = 3
  };
  enum OpenFlags : int {
    kSilentReturnOnOpenFail = 1,  // no message when opening fails
    kRetryOnOpenFail = 2,         // on failure wait 0.2 seconds and try again, at most 4 more times
  };

  File() = default;
  // Releases the path only: callers close files with Close.
  ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool Open(const std::string& path, int permission, int flags = 0);
  // False when the last buffered bytes could not be written (a full disk, a file-size limit); the failure is
  // reported and the file is closed all the same.
  bool Close();
  // Writes the buffered bytes and has the system put them on the disk; false when either fails.
  bool Sync();

  // Bytes read: fewer at the end of the file, 0 on a stream error.
  int Read(void* buffer, int size);
  int ReadAt(int32_t offset, void* buffer, int size);
  bool Write(const void* data, int size);
  bool WriteAt(int32_t offset, const void* data, int size);

  // -1 after a failed positioned read or write.
  int32_t GetPosition() const { return m_Position; }
  const std::string& GetPath() const { return m_Path; }
  bool IsOpen() const { return m_Stream != nullptr; }
  // The C stream while open, for operations the class does not wrap (advisory locks).
  FILE* GetStream() const { return m_Stream; }

 private:
  enum class Direction { kNone, kReading, kWriting };

  bool SeekTo(int32_t offset);
  void PrepareFor(Direction direction);

  int32_t m_Position = 0;
  std::string m_Path;
  FILE* m_Stream = nullptr;
  // A C stream must be repositioned between a write and a following read (and back), or the data that
  // is read or written is undefined.
  Direction m_LastDirection = Direction::kNone;
};
