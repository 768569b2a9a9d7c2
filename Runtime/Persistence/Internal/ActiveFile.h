#pragma once

#include <cstdint>
#include <vector>

namespace PersistenceInternal {

// Makes a file the active one (the file whose object is being read, against which file-local references
// resolve) for the lifetime of the scope.
class ActiveFile {
 public:
  ActiveFile(std::vector<int32_t>& stack, int32_t fileIndex) : m_Stack(stack) {
    m_Stack.push_back(fileIndex);
  }
  ~ActiveFile() { m_Stack.pop_back(); }
  ActiveFile(const ActiveFile&) = delete;
  ActiveFile& operator=(const ActiveFile&) = delete;

 private:
  std::vector<int32_t>& m_Stack;
};

}  // namespace PersistenceInternal
