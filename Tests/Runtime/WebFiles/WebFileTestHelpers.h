#pragma once

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/WebFiles/FileStream.h"
#include "Runtime/Core/WebFiles/WebFileFormat.h"
#include "Tests/Runtime/Misc/ScopedBundleCache.h"

namespace webfile_test {

inline const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// Bytes from a small alphabet: compressible, but not trivially.
inline std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random() % 7);
  return bytes;
}

// zlib's CRC-32, the independent oracle for the engine's.
inline uint32_t ZlibCRC(const std::string& bytes) {
  return static_cast<uint32_t>(crc32(0, Bytes(bytes), static_cast<uInt>(bytes.size())));
}

// A contained file's bytes, read back through the stream's blocks.
inline std::string ReadEntry(const WebFileEntry& entry) {
  std::string bytes;
  for (uint32_t position = entry.start; position < entry.end; ++position)
    bytes += static_cast<char>(entry.blocks[position / kWebFileBlockSize][position % kWebFileBlockSize]);
  return bytes;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// Hands the bytes to feed in consecutive pieces of the given sizes (the last size repeats until the end).
inline void FeedInPieces(const std::string& bytes, const std::vector<size_t>& sizes,
                         const std::function<void(const uint8_t*, uint32_t, bool last)>& feed) {
  size_t position = 0;
  for (size_t i = 0; position < bytes.size(); ++i) {
    const size_t size =
        std::min(bytes.size() - position, std::max<size_t>(1, sizes[std::min(i, sizes.size() - 1)]));
    feed(Bytes(bytes) + position, static_cast<uint32_t>(size), position + size == bytes.size());
    position += size;
  }
}

// Polls until the condition holds or the time is up; every wait has an end.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 20.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace webfile_test
