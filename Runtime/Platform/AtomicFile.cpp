#include "Runtime/Platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A rename is durable only once the folder entry reaches the disk.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

}  // namespace

bool CreateFoldersForFile(const std::string& filePath, mode_t folderMode) {
  const std::string folder = ParentFolder(filePath);
  struct stat status;
  if (stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  if (folder != "/" && folder != "." && !CreateFoldersForFile(folder, folderMode)) return false;
  return mkdir(folder.c_str(), folderMode) == 0 || errno == EEXIST;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode) {
  std::string temporary = path + ".tmp-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolder(ParentFolder(path));
  return true;
}

ReadFileResult ReadWholeFile(const std::string& path, size_t maxBytes, std::string& out) {
  out.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadFileResult::kMissing : ReadFileResult::kFailed;
  struct stat status;
  ReadFileResult result = ReadFileResult::kRead;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    result = ReadFileResult::kFailed;
  } else if (static_cast<unsigned long long>(status.st_size) > maxBytes) {
    result = ReadFileResult::kTooLarge;
  } else {
    // The file may grow while it is read; never take in more than the bound.
    char buffer[16384];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof(buffer));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result = ReadFileResult::kFailed;
        break;
      }
      if (got == 0) break;
      if (out.size() + static_cast<size_t>(got) > maxBytes) {
        result = ReadFileResult::kTooLarge;
        break;
      }
      out.append(buffer, static_cast<size_t>(got));
    }
  }
  close(fd);
  if (result != ReadFileResult::kRead) out.clear();
  return result;
}

std::string MoveFileAside(const std::string& path) {
  constexpr int kMaxAttempts = 1000;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const std::string aside = path + (attempt == 0 ? ".corrupt" : ".corrupt-" + std::to_string(attempt));
    if (Exists(aside)) continue;
    return rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
  }
  return std::string();
}
