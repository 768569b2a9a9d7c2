#include "Tools/DataBuilder/DataFolderBuilder.h"

#include <algorithm>

#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/DataBuilder/SerializedFileBuilder.h"

namespace {

// The name data files use for a file of the folder: the built-in resources are found through the player's
// path remap, every other file relative to the data folder.
std::string ReferenceName(const std::string& fileName) {
  return fileName == DataFolderBuilder::kBuiltinResourcesFile ? "library/orvex default resources" : fileName;
}

}  // namespace

void DataFolderBuilder::Place(Object& object, const std::string& fileName, int64_t localID) {
  m_Placements.push_back({&object, fileName, localID});
}

int64_t DataFolderBuilder::PlaceGameObject(Object& gameObject, const std::string& fileName,
                                           int64_t firstLocalID) {
  int64_t localID = firstLocalID;
  Place(gameObject, fileName, localID++);
  auto& components = static_cast<Orvex::GameObject&>(gameObject);
  for (int i = 0; i < components.GetComponentCount(); ++i)
    Place(*components.GetComponentAtIndex(i), fileName, localID++);
  return localID;
}

std::vector<std::string> DataFolderBuilder::FileNames() const {
  std::vector<std::string> names;
  for (const Placement& placement : m_Placements) {
    if (std::find(names.begin(), names.end(), placement.file) == names.end()) names.push_back(placement.file);
  }
  return names;
}

bool DataFolderBuilder::Write(std::string& error) const {
  if (!CreateFolderWithParents(m_Folder)) {
    error = "cannot create the folder " + m_Folder;
    return false;
  }
  const std::vector<std::string> files = FileNames();
  for (const std::string& file : files) {
    SerializedFileBuilder builder;
    // Every other file of the folder is an external; file ID n names the n-th.
    std::vector<std::string> externals;
    for (const std::string& other : files) {
      if (other == file) continue;
      externals.push_back(other);
      builder.AddExternal({ReferenceName(other), {}, 0, {}});
    }
    for (const Placement& placement : m_Placements) {
      if (placement.file == file) {
        builder.AddObject(placement.localID, *placement.object);
        continue;
      }
      const auto external = std::find(externals.begin(), externals.end(), placement.file);
      builder.MapReference(placement.object->GetInstanceID(),
                           static_cast<int32_t>(external - externals.begin()) + 1,
                           static_cast<int32_t>(placement.localID));
    }
    const std::string path = AppendPathName(m_Folder, file);
    if (!builder.WriteFile(path)) {
      error = "cannot write " + path;
      return false;
    }
  }
  return true;
}
