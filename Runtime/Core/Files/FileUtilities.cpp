#include "Runtime/Core/Files/FileUtilities.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"

namespace {

// Set by player start-up and cleared at shut-down while loading threads may be resolving paths.
Mutex& CurrentDirectoryMutex() {
  static Mutex mutex;
  return mutex;
}

std::string& CurrentDirectory() {
  static std::string directory;
  return directory;
}

bool StatPath(const std::string& path, struct stat& status) {
  return stat(PathToAbsolutePath(path).c_str(), &status) == 0;
}

// A directory stream that closes itself.
class DirectoryReader {
 public:
  explicit DirectoryReader(const std::string& path) : m_Directory(opendir(path.c_str())) {}
  ~DirectoryReader() {
    if (m_Directory != nullptr) closedir(m_Directory);
  }
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;

  bool IsOpen() const { return m_Directory != nullptr; }
  // The next name other than "." and "..", or null at the end.
  const char* Next() {
    while (const dirent* entry = readdir(m_Directory)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") return entry->d_name;
    }
    return nullptr;
  }

 private:
  DIR* m_Directory;
};

bool EndsWithIgnoringCase(const char* text, size_t length, const char* suffix) {
  const size_t suffixLength = std::strlen(suffix);
  return length >= suffixLength && StrICmp(text + length - suffixLength, suffix) == 0;
}

// Hidden files, version-control folders, editor backups and temporary files are not content.
bool IsSkippedFolderEntry(const char* name) {
  const size_t length = std::strlen(name);
  return length == 0 || name[0] == '.' || StrICmp(name, "cvs") == 0 || name[length - 1] == '~' ||
         EndsWithIgnoringCase(name, length, ".tmp");
}

// -1 when the stream's size is not known or does not fit the engine's 32-bit sizes.
int32_t StreamLength(FILE* stream) {
  if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(stream);
  std::rewind(stream);
  return length >= 0 && length <= INT32_MAX ? static_cast<int32_t>(length) : -1;
}

// Locked when another holder refuses an exclusive advisory lock, or when the file cannot even be opened.
bool IsFileLocked(const std::string& path) {
  File file;
  if (!file.Open(path, File::kReadPermission)) return true;
  const int descriptor = fileno(file.GetStream());
  const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
  if (!locked) flock(descriptor, LOCK_UN);
  file.Close();
  return locked;
}

}  // namespace

std::string PathToAbsolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  Mutex::AutoLock lock(CurrentDirectoryMutex());
  return AppendPathName(CurrentDirectory(), path);
}

void SetCurrentDirectory(const std::string& path) {
  // A relative folder is taken against the process's working directory now, so that a path resolved
  // once is left alone when resolved again (a relative data folder would otherwise be prefixed twice).
  std::string absolute = path;
  if (!path.empty() && path.front() != '/') {
    char working[PATH_MAX];
    if (getcwd(working, sizeof(working)) != nullptr) absolute = AppendPathName(working, path);
  }
  Mutex::AutoLock lock(CurrentDirectoryMutex());
  CurrentDirectory() = std::move(absolute);
}

void ClearCurrentDirectory() {
  SetCurrentDirectory(std::string());
}

int32_t GetFileLength(const std::string& path) {
  FILE* stream = OpenFileWithMode(path, File::kReadPermission);
  if (stream == nullptr) return 0;
  const int32_t length = StreamLength(stream);
  std::fclose(stream);
  return length;
}

bool ReadFromFile(const std::string& path, void* buffer, int32_t length) {
  FILE* stream = OpenFileWithMode(path, File::kReadPermission);
  if (stream == nullptr) return false;
  const int32_t available = StreamLength(stream);
  const bool ok = length >= 0 && available >= length &&
                  std::fread(buffer, 1, static_cast<size_t>(length), stream) == static_cast<size_t>(length);
  std::fclose(stream);
  return ok;
}

bool ReadStringFromFile(std::string* result, const std::string& path) {
  FILE* stream = OpenFileWithMode(path, File::kReadPermission);
  if (stream == nullptr) return false;
  const int32_t length = StreamLength(stream);
  bool ok = length >= 0;
  if (ok) {
    result->resize(static_cast<size_t>(length));
    ok = std::fread(result->data(), 1, result->size(), stream) == result->size();
    if (!ok) result->clear();
  }
  std::fclose(stream);
  return ok;
}

bool WriteBytesToFile(const void* data, int32_t size, const std::string& path) {
  File file;
  if (!file.Open(path, File::kWritePermission)) return false;
  const bool written = file.Write(data, size);
  return file.Close() && written;
}

bool IsFileCreated(const std::string& path) {
  struct stat status;
  return StatPath(path, status) && S_ISREG(status.st_mode);
}

bool IsDirectoryCreated(const std::string& path) {
  struct stat status;
  return StatPath(path, status) && S_ISDIR(status.st_mode);
}

bool CreateDirectory(const std::string& path) {
  struct stat status;
  if (StatPath(path, status)) {
    if (S_ISREG(status.st_mode)) return false;
    if (S_ISDIR(status.st_mode)) return true;
  }
  return mkdir(PathToAbsolutePath(path).c_str(), 0755) == 0;
}

bool DeleteFileOrDirectory(const std::string& path) {
  return DeleteFileOrDirectoryRecursive(PathToAbsolutePath(path)) == 0;
}

int32_t DeleteFileOrDirectoryRecursive(const std::string& path) {
  struct stat status;
  if (const int result = lstat(path.c_str(), &status); result != 0) return result;
  if (!S_ISDIR(status.st_mode)) return unlink(path.c_str());
  {
    DirectoryReader directory(path);
    if (!directory.IsOpen()) return -1;
    while (const char* name = directory.Next())
      if (const int32_t result = DeleteFileOrDirectoryRecursive(AppendPathName(path, name)); result != 0)
        return result;
  }
  return rmdir(path.c_str());
}

bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents) {
  DirectoryReader directory(PathToAbsolutePath(path));
  if (!directory.IsOpen()) return false;
  while (const char* name = directory.Next())
    if (!IsSkippedFolderEntry(name)) contents.insert(AppendPathName(path, name));
  return true;
}

bool IsFileOrDirectoryInUse(const std::string& path) {
  struct stat status;
  if (!StatPath(path, status)) return false;
  if (S_ISDIR(status.st_mode)) {
    std::set<std::string> contents;
    GetFolderContentsAtPath(path, contents);
    for (const std::string& entry : contents)
      if (IsFileOrDirectoryInUse(entry)) return true;
    return false;
  }
  return S_ISREG(status.st_mode) && IsFileLocked(path);
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

bool ExchangeFileOrDirectory(const std::string& a, const std::string& b) {
  return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool SyncDirectory(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = fsync(descriptor) == 0;
  return close(descriptor) == 0 && synced;
}
