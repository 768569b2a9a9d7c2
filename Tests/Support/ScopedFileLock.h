#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

// Holds an exclusive advisory lock on a file, as another process (or a reader of a cached bundle) would.
class ScopedFileLock {
 public:
  explicit ScopedFileLock(const std::string& path) : m_Descriptor(open(path.c_str(), O_RDONLY)) {
    EXPECT_EQ(0, flock(m_Descriptor, LOCK_EX | LOCK_NB));
  }
  ~ScopedFileLock() { close(m_Descriptor); }
  ScopedFileLock(const ScopedFileLock&) = delete;
  ScopedFileLock& operator=(const ScopedFileLock&) = delete;

 private:
  int m_Descriptor;
};
