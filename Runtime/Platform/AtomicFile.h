#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// Small files the platform layer keeps for the player (preferences, the vendor identifier). A reader sees
// either the old or the new contents, never a mix, even when the process is killed in the middle of a write.

// Makes the folder and its missing parents with the given mode. True when the folder exists afterwards.
bool CreateFoldersForFile(const std::string& filePath, mode_t folderMode);

// Writes the bytes to a temporary file beside path (created with mode), flushes it to the disk, renames it
// over path and flushes the folder. On failure path is untouched, the temporary file is removed and false
// is returned.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode);

enum class ReadFileResult { kRead, kMissing, kTooLarge, kFailed };

// Reads the whole file into out. A file larger than maxBytes is not read (kTooLarge): files come from the
// disk the user controls, so their size bounds what is allocated.
ReadFileResult ReadWholeFile(const std::string& path, size_t maxBytes, std::string& out);

// Renames a damaged file to "<path>.corrupt", or "<path>.corrupt-N" when that name is taken, so that a
// later save does not overwrite what the user may still want to recover. Returns the new name, or empty.
std::string MoveFileAside(const std::string& path);
