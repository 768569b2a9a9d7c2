#pragma once

#include <string>

// An exclusive advisory lock on a file, honoured by every process that locks the same file. The file is
// created when missing. A holder may remove the file when it lets go: a process that was waiting for the
// removed file then finds it gone and locks the new one, so there are never two holders.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Unlock(false); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Waits at most timeoutSeconds (0: not at all). False when the lock cannot be had in that time or the
  // file cannot be created.
  bool Lock(const std::string& path, double timeoutSeconds);
  // With removeFile the file is removed while still locked. Does nothing when not locked.
  void Unlock(bool removeFile);
  bool IsLocked() const { return m_Descriptor >= 0; }

 private:
  bool TryLockOnce(const std::string& path);

  int m_Descriptor = -1;
  std::string m_Path;
};
