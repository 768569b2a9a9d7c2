#include "Runtime/Core/Files/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {
constexpr double kRetryDelaySeconds = 0.005;
}  // namespace

bool FileLock::Lock(const std::string& path, double timeoutSeconds) {
  Unlock(false);
  const std::string absolute = PathToAbsolutePath(path);
  const double deadline = GetTimeSinceStartup() + timeoutSeconds;
  while (!TryLockOnce(absolute)) {
    if (GetTimeSinceStartup() >= deadline) return false;
    Thread::Sleep(kRetryDelaySeconds);
  }
  m_Path = absolute;
  return true;
}

bool FileLock::TryLockOnce(const std::string& path) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  // Locked, but the file may have been removed (and perhaps made anew) by the holder we waited for: the
  // lock counts only while it is on the file at the path.
  struct stat locked {};
  struct stat atPath {};
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &locked) == 0 &&
      stat(path.c_str(), &atPath) == 0 && locked.st_dev == atPath.st_dev && locked.st_ino == atPath.st_ino) {
    m_Descriptor = descriptor;
    return true;
  }
  close(descriptor);
  return false;
}

void FileLock::Unlock(bool removeFile) {
  if (m_Descriptor < 0) return;
  if (removeFile) unlink(m_Path.c_str());
  close(m_Descriptor);
  m_Descriptor = -1;
  m_Path.clear();
}
