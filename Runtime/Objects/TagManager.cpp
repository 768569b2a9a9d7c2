#include "Runtime/Objects/TagManager.h"

#include <algorithm>
#include <map>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/ManagerContext.h"

namespace {

// Meta flags of the serialized fields.
constexpr uint32_t kTagsFieldFlags = 0x800;
constexpr uint32_t kBuiltinLayerFieldFlags = 0x10;

using TagMap = std::map<std::string, int>;
using TagNameMap = std::map<uint32_t, std::string>;
using LayerMap = std::map<std::string, int>;

// Created by the runtime start-up and destroyed at shutdown; main thread only.
TagMap* g_TagMap = nullptr;
TagNameMap* g_TagNameMap = nullptr;
LayerMap* g_LayerMap = nullptr;
std::string g_LayerNames[kLayerCount];
std::string g_EmptyString;

void CreateTagTables() {
  if (g_TagMap != nullptr) return;
  g_TagMap = ORVEX_NEW(TagMap, kMemResource);
  g_TagNameMap = ORVEX_NEW(TagNameMap, kMemResource);
  g_LayerMap = ORVEX_NEW(LayerMap, kMemResource);
}

void DestroyTagTables() {
  ORVEX_DELETE(g_TagMap, kMemResource);
  ORVEX_DELETE(g_TagNameMap, kMemResource);
  ORVEX_DELETE(g_LayerMap, kMemResource);
  g_TagMap = nullptr;
  g_TagNameMap = nullptr;
  g_LayerMap = nullptr;
  for (std::string& name : g_LayerNames)
    name.clear();
  g_EmptyString.clear();
}

const bool g_TagTablesRegistered = [] {
  RegisterRuntimeInitializeAndCleanup(&CreateTagTables, &DestroyTagTables, 0);
  return true;
}();

struct BuiltinTag {
  uint32_t value;
  const char* name;
};
constexpr BuiltinTag kBuiltinTags[] = {{0, "Untagged"},   {1, "Respawn"},    {2, "Finish"},
                                       {3, "EditorOnly"}, {5, "MainCamera"}, {7, "GameController"},
                                       {6, "Player"}};

struct BuiltinLayer {
  uint32_t index;
  const char* name;
};
constexpr BuiltinLayer kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};

// Duplicate registrations are logged against the tag manager, when there is one.
int TagManagerInstanceID() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kTagManager);
  return manager != nullptr ? manager->GetInstanceID() : 0;
}

void ReportDuplicate(const std::string& message, int line) {
  DebugLogMessage(message.c_str(), 0, "", line, kModeLog, TagManagerInstanceID());
}

}  // namespace

int StringToTag(const std::string& name) {
  if (g_TagMap == nullptr) return -1;
  auto found = g_TagMap->find(name);
  return found != g_TagMap->end() ? found->second : -1;
}

const std::string& TagToString(uint32_t tag) {
  if (g_TagNameMap == nullptr) return g_EmptyString;
  auto found = g_TagNameMap->find(tag);
  return found != g_TagNameMap->end() ? found->second : g_EmptyString;
}

int NameToLayer(const std::string& name) {
  if (g_LayerMap == nullptr) return -1;
  auto found = g_LayerMap->find(name);
  return found != g_LayerMap->end() ? found->second : -1;
}

const std::string& LayerToName(int layer) {
  if (static_cast<unsigned>(layer) < static_cast<unsigned>(kLayerCount)) return g_LayerNames[layer];
  DebugLogMessage("Layer index out of bounds", 0, "", 150, kModeError);
  return g_EmptyString;
}

void RegisterTag(uint32_t tag, const std::string& name) {
  if (g_TagMap == nullptr) return;
  const bool nameIsNew = g_TagMap->emplace(name, static_cast<int>(tag)).second;
  if (!nameIsNew && !name.empty())
    ReportDuplicate("Default GameObject Tag: " + name + " already registered", 67);
  const bool valueIsNew = g_TagNameMap->emplace(tag, name).second;
  if (!valueIsNew) ReportDuplicate("Default GameObject Tag for name: " + name + " already registered", 70);
}

void RegisterLayer(uint32_t layer, const std::string& name) {
  ORVEX_ASSERT(layer < static_cast<uint32_t>(kLayerCount));
  if (g_LayerMap == nullptr) return;
  const bool nameIsNew = g_LayerMap->emplace(name, static_cast<int>(layer)).second;
  if (!nameIsNew && !name.empty())
    ReportDuplicate("Default GameObject BitMask: " + name + " already registered", 169);
  if (!g_LayerNames[layer].empty()) {
    ReportDuplicate("Default GameObject BitMask for name: " + name + " already registered", 174);
    return;
  }
  g_LayerNames[layer] = name;
}

void RegisterDefaultTagsAndLayerMasks() {
  if (g_TagMap != nullptr) {
    g_TagMap->clear();
    g_TagNameMap->clear();
    g_LayerMap->clear();
  }
  for (std::string& name : g_LayerNames)
    name.clear();
  if (TagManager* tagManager = GetTagManagerPtr()) tagManager->ResetSortingLayers();
  for (const BuiltinTag& tag : kBuiltinTags)
    RegisterTag(tag.value, tag.name);
  for (const BuiltinLayer& layer : kBuiltinLayers)
    RegisterLayer(layer.index, layer.name);
}

TagManager::~TagManager() = default;

void TagManager::ResetSortingLayers() {
  m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0, 0, false});
  m_DefaultSortingLayerIndex = 0;
}

uint32_t TagManager::GetSortingLayerUserIDFromValue(int value) const {
  const int64_t position = int64_t(value) + m_DefaultSortingLayerIndex;
  if (position < 0 || position >= static_cast<int64_t>(m_SortingLayers.size())) return 0;
  return m_SortingLayers[static_cast<size_t>(position)].userID;
}

int TagManager::GetSortingLayerValueFromUniqueID(uint32_t uniqueID) const {
  if (uniqueID == 0) return 0;
  for (size_t position = 0; position < m_SortingLayers.size(); ++position) {
    if (m_SortingLayers[position].uniqueID == uniqueID)
      return static_cast<int>(position) - m_DefaultSortingLayerIndex;
  }
  return 0;
}

void TagManager::AddDefaultSortingLayerIfMissing() {
  auto isDefault = [](const SortingLayerEntry& entry) { return entry.userID == 0; };
  auto found = std::find_if(m_SortingLayers.begin(), m_SortingLayers.end(), isDefault);
  if (found == m_SortingLayers.end()) {
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0, false});
    found = m_SortingLayers.begin();
  }
  m_DefaultSortingLayerIndex = static_cast<int>(found - m_SortingLayers.begin());
}

// The project's tags take 20000 and up in list order; built-in layer names always come from the
// defaults, so only the user layers are taken from the data.
void TagManager::ReadTagsAndLayers(const std::vector<std::string>& tags,
                                   const std::string (&layers)[kLayerCount]) {
  for (size_t i = 0; i < tags.size(); ++i)
    RegisterTag(kFirstUserTag + static_cast<uint32_t>(i), tags[i]);
  for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer)
    RegisterLayer(static_cast<uint32_t>(layer), layers[layer]);
  AddDefaultSortingLayerIfMissing();
}

template <class TransferFunction>
void TagManager::TransferTagsAndLayers(TransferFunction& transfer, std::vector<std::string>& tags,
                                       std::string (&layers)[kLayerCount]) {
  transfer.Transfer(tags, "tags", kTagsFieldFlags);
  for (int layer = 0; layer < kFirstUserLayer; ++layer)
    transfer.Transfer(layers[layer], FormatString("Builtin Layer %d", layer).c_str(),
                      kBuiltinLayerFieldFlags);
  for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer)
    transfer.Transfer(layers[layer], FormatString("User Layer %d", layer).c_str());
  transfer.Transfer(m_SortingLayers, "m_SortingLayers");
}

template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  if constexpr (TransferFunction::IsRemapping()) return;  // no references

  std::vector<std::string> tags;
  std::string layers[kLayerCount];
  if constexpr (TransferFunction::IsWriting()) {
    // The project's tags in value order, always ending with an empty one.
    if (g_TagNameMap != nullptr) {
      for (auto it = g_TagNameMap->lower_bound(kFirstUserTag);
           it != g_TagNameMap->end() && it->first <= kLastUserTag; ++it)
        tags.push_back(it->second);
    }
    if (tags.empty() || !tags.back().empty()) tags.emplace_back();
    for (int layer = 0; layer < kLayerCount; ++layer)
      layers[layer] = LayerToName(layer);
  }
  // Reading starts from the defaults (which also reset this manager's sorting layers when it is the
  // context's), then adds what the data holds.
  if constexpr (TransferFunction::IsReading()) RegisterDefaultTagsAndLayerMasks();
  TransferTagsAndLayers(transfer, tags, layers);
  if constexpr (TransferFunction::IsReading()) ReadTagsAndLayers(tags, layers);
}
ORVEX_IMPLEMENT_TRANSFER(TagManager)

TagManager* GetTagManagerPtr() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kTagManager);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::TagManager))
    return nullptr;
  return static_cast<TagManager*>(manager);
}

uint32_t GetSortingLayerUserIDFromValue(int value) {
  const TagManager* tagManager = GetTagManagerPtr();
  return tagManager != nullptr ? tagManager->GetSortingLayerUserIDFromValue(value) : 0;
}

int GetSortingLayerValueFromUniqueID(uint32_t uniqueID) {
  const TagManager* tagManager = GetTagManagerPtr();
  return tagManager != nullptr ? tagManager->GetSortingLayerValueFromUniqueID(uniqueID) : 0;
}
