#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Object;

// The resources the engine ships in its own resource file (internal shaders, the default font, primitive
// meshes, the default GUI skin and sprite material, a few scripts), found by file name and exact class.
// Entries only name their objects; each loads from the file on its first request. Main thread only.
class BuiltinResourceManager {
 public:
  static constexpr const char* kResourceFilePath = "Library/orvex default resources";

  // Registers every built-in entry with the persistent manager (without reading the file) and sorts them.
  void InitializeResources();
  // The object of that name and exactly that class; null (silently) for a pair the table lacks, null with
  // an error when the entry cannot be loaded or loads as another class.
  Object* GetResource(int classID, const std::string& name);
  size_t GetEntryCount() const { return m_Entries.size(); }

 private:
  struct Entry {
    const char* name;
    int classID;
    int32_t localID;
    int32_t instanceID;
  };

  void RegisterResource(int32_t localID, const char* name, const char* className);
  const Entry* FindResource(int classID, const std::string& name) const;

  std::vector<Entry> m_Entries;
};

// Made by the runtime start-up and destroyed by its clean-up; filled when graphics start.
BuiltinResourceManager& GetBuiltinResourceManager();
void InitBuiltinResources();
