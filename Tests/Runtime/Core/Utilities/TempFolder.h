#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system's temporary directory, removed with everything in it at the end of the
// test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvex-test-XXXXXX").string();
    m_Path = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

  // Writes a file below the folder and returns its full path.
  std::string WriteFile(const std::string& name, const std::string& contents) const {
    const std::string path = *this / name;
    WriteFileAt(path, contents);
    return path;
  }

  static void WriteFileAt(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
  }

 private:
  std::string m_Path;
};
