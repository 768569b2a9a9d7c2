#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/GameManager.h"

// Tags and layers by name. Game objects carry a tag (a 16-bit number) and a layer (0 to 31); the
// process-wide tables below map between numbers and names. They hold the built-in defaults plus what the
// project's TagManager (context slot 2) adds when it is read: its own tags (20000, 20001, ...), the names
// of the user layers 8 to 31, and the sorting layers that order 2D renderers and canvases.

inline constexpr int kLayerCount = 32;
inline constexpr int kFirstUserLayer = 8;
inline constexpr uint32_t kFirstUserTag = 20000;
inline constexpr uint32_t kLastUserTag = 30000;

// The tag's value; -1 when the name is not registered.
int StringToTag(const std::string& name);
// The tag's name; an empty string when the value is not registered.
const std::string& TagToString(uint32_t tag);
// The layer's index; -1 when the name is not registered.
int NameToLayer(const std::string& name);
// The layer's name (possibly empty); an error and the empty string for an index outside 0 to 31.
const std::string& LayerToName(int layer);

// Adds name <-> value; an existing entry stays, and duplicates are reported.
void RegisterTag(uint32_t tag, const std::string& name);
// Names a layer; a layer keeps its first name, and duplicates are reported.
void RegisterLayer(uint32_t layer, const std::string& name);
// Back to the built-in tags and layers only (and the default sorting layer, when a TagManager exists).
void RegisterDefaultTagsAndLayerMasks();

// A layer for ordering 2D renderers and canvases; the one with user ID 0 is the default layer.
struct SortingLayerEntry {
  static const char* GetTypeString() { return "SortingLayerEntry"; }
  static constexpr size_t kMinimumBinarySize = 12;

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(name, "name");
    transfer.Transfer(userID, "userID");
    transfer.Transfer(uniqueID, "uniqueID");
  }

  std::string name;
  uint32_t userID = 0;
  uint32_t uniqueID = 0;  // what renderers and canvases store to refer to the layer
  bool locked = false;    // kept in memory only
};

class TagManager : public GlobalGameManager {
  ORVEX_CLASS(TagManager, GlobalGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  explicit TagManager(MemLabel label) : GlobalGameManager(label) {}
  ~TagManager() override;

  bool IsExemptClass() const override { return true; }

  const std::vector<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
  int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
  // Only the "Default" layer.
  void ResetSortingLayers();

  // A sorting layer's value is its position minus the default layer's position.
  uint32_t GetSortingLayerUserIDFromValue(int value) const;
  int GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const;

 private:
  template <class TransferFunction>
  void TransferTagsAndLayers(TransferFunction& transfer, std::vector<std::string>& tags,
                             std::string (&layers)[kLayerCount]);
  void ReadTagsAndLayers(const std::vector<std::string>& tags, const std::string (&layers)[kLayerCount]);
  void AddDefaultSortingLayerIfMissing();

  std::vector<SortingLayerEntry> m_SortingLayers;
  int m_DefaultSortingLayerIndex = 0;
};

// The tag manager in context slot 2, or null.
TagManager* GetTagManagerPtr();
// Through the tag manager in context slot 2; 0 without one.
uint32_t GetSortingLayerUserIDFromValue(int value);
int GetSortingLayerValueFromUniqueID(uint32_t uniqueID);
