#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

// Whole-file and directory operations, and the engine's current directory that relative paths resolve
// against. Paths use '/'.

// A non-empty path beginning with '/' unchanged; otherwise joined to the current directory.
std::string PathToAbsolutePath(const std::string& path);
// A relative folder is first joined to the process's working directory.
void SetCurrentDirectory(const std::string& path);
void ClearCurrentDirectory();

// Opens the absolute form of the path with a File permission; null on failure, without a message.
FILE* OpenFileWithMode(const std::string& path, int permission);
// The file's size, 0 when it cannot be opened, -1 when the size is not known or exceeds 2 GiB.
int32_t GetFileLength(const std::string& path);
// True only when the file holds at least length bytes and exactly length were read into buffer.
bool ReadFromFile(const std::string& path, void* buffer, int32_t length);
// The whole file; false (and an emptied string) when it cannot be read completely.
bool ReadStringFromFile(std::string* result, const std::string& path);
bool WriteBytesToFile(const void* data, int32_t size, const std::string& path);

bool IsFileCreated(const std::string& path);
bool IsDirectoryCreated(const std::string& path);
// False when a regular file is in the way; true when the directory exists or was made (mode 0755).
bool CreateDirectory(const std::string& path);
bool DeleteFileOrDirectory(const std::string& path);
// Deletes the path as given, recursively; links are removed, never followed. 0 on success.
int32_t DeleteFileOrDirectoryRecursive(const std::string& path);
// The entries of a directory as path/name, skipping hidden names, "cvs", names ending in '~' and ".tmp"
// files. False when the directory cannot be opened.
bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& contents);
// True when a file at or below the path cannot be opened or is locked by someone else.
bool IsFileOrDirectoryInUse(const std::string& path);
// rename() of the paths as given.
bool MoveFileOrDirectory(const std::string& from, const std::string& to);
// Swaps two existing paths in one step, so that neither is ever missing; false where the file system cannot.
bool ExchangeFileOrDirectory(const std::string& a, const std::string& b);
// Has the system put a directory's entries on the disk (names created, removed or renamed in it).
bool SyncDirectory(const std::string& path);
