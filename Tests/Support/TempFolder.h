#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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
  // The full path of a name below the folder.
  std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

  // Writes a file below the folder, making the folders on its way, and returns its full path.
  std::string WriteFile(const std::string& name, std::string_view contents) const {
    const std::string path = *this / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileAt(path, contents);
    return path;
  }
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return WriteFile(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  static void WriteFileAt(const std::string& path, std::string_view contents) {
    std::ofstream(path, std::ios::binary)
        .write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }

 private:
  std::string m_Path;
};
