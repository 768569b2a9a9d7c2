#include "Runtime/Persistence/PathNamePersistentManager.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Objects/Object.h"

PathNamePersistentManager::PathNamePersistentManager() : PersistentManager(kCacheBlockCount) {}

int32_t PathNamePersistentManager::InsertPathName(const std::string& pathName, bool create) {
  const std::string key = ToLower(pathName);
  auto found = m_PathToIndex.find(key);
  if (found != m_PathToIndex.end()) return found->second;
  if (!create) return -1;
  const auto index = static_cast<int32_t>(m_Paths.size());
  m_PathToIndex.emplace(key, index);
  m_Paths.push_back(pathName);
  AddStream();
  return index;
}

std::string PathNamePersistentManager::PathIDToPathName(int32_t fileIndex) {
  if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Paths.size()) return std::string();
  return m_Paths[fileIndex];
}

void InitPersistentManager() {
  ORVEX_NEW(PathNamePersistentManager, kMemManager);
}
