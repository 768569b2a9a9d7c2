#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Object;

// Writes a player Data folder from engine objects made in memory: each object is placed in one file of the
// folder at a local ID, and the files are written through the engine's own binary transfers, with every
// reference resolved — within a file, to other files of the folder, and to the built-in resources file
// (which data files name "library/orvex default resources"). The objects must live until Write.
class DataFolderBuilder {
 public:
  static constexpr const char* kMainDataFile = "mainData";
  static constexpr const char* kBuiltinResourcesFile = "orvex default resources";

  explicit DataFolderBuilder(std::string folder) : m_Folder(std::move(folder)) {}

  void Place(Object& object, const std::string& fileName, int64_t localID);
  // Places the game object, then each of its components, at consecutive local IDs from firstLocalID; answers
  // the next free local ID.
  int64_t PlaceGameObject(Object& gameObject, const std::string& fileName, int64_t firstLocalID);
  // Creates the folder when needed and writes every file; false, with the reason, when one cannot be written.
  bool Write(std::string& error) const;

 private:
  struct Placement {
    Object* object;
    std::string file;
    int64_t localID;
  };

  std::vector<std::string> FileNames() const;

  std::string m_Folder;
  std::vector<Placement> m_Placements;
};
