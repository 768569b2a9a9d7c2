#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class DownloadStream;

// One asset of a bundle: the object, and where its preload set lies in the bundle's preload table.
struct AssetInfo {
  int32_t preloadIndex = 0;
  int32_t preloadSize = 0;
  PPtr<Object> asset;

  static const char* GetTypeString() { return "AssetInfo"; }
  static constexpr size_t kMinimumBinarySize = 16;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(preloadIndex);
    TRANSFER(preloadSize);
    TRANSFER(asset);
  }
};

// A script whose serialized layout the bundle's data depends on, with its serialization hash at build time.
struct AssetBundleScriptInfo {
  std::string className;
  std::string nameSpace;
  std::string assemblyName;
  uint32_t hash = 0;

  static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
  static constexpr size_t kMinimumBinarySize = 16;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    TRANSFER(className);
    TRANSFER(nameSpace);
    TRANSFER(assemblyName);
    TRANSFER(hash);
  }
};

// The files of a bundle read from the bundle cache, in the order of the cached folder's info file.
struct CachedBundleFiles {
  int32_t version = 0;
  std::vector<std::string> fileNames;
};

// The directory object stored in a bundle's first file: asset paths (lower case) to the objects they name,
// each asset's preload set, the main asset, and the serialization hashes of the scripts and engine classes
// the bundle was built against. A bundle made from a download holds one reference to the download stream;
// one read from the bundle cache owns the list of its cached files. Either list names the files that
// unloading the bundle unregisters.
class AssetBundle : public NamedObject {
  ORVEX_CLASS(AssetBundle, NamedObject)
  ORVEX_DECLARE_TRANSFER

 public:
  using Container = std::multimap<std::string, AssetInfo>;
  using ContainerRange = std::pair<Container::iterator, Container::iterator>;
  static constexpr int kSerializedVersion = 3;

  AssetBundle(MemLabel label, ObjectCreationMode mode);
  // Releases the download stream and frees the cached file list.
  ~AssetBundle() override;

  bool IsExemptClass() const override { return true; }

  // The entries whose path equals the name with A-Z lowered (other bytes as they are).
  ContainerRange GetPathRange(const std::string& name);
  // Reads (when needed) the preloadSize objects of the preload table from preloadIndex on, in order;
  // entries outside the table are skipped.
  void LoadPreloadSet(const AssetInfo& info);

  // Takes one reference on the stream (null clears it).
  void SetDownloadStream(DownloadStream* stream);
  DownloadStream* GetDownloadStream() const { return m_DownloadStream; }
  void SetCachedFiles(int32_t version, std::vector<std::string> fileNames);
  const CachedBundleFiles* GetCachedFiles() const { return m_CachedFiles; }

  uint32_t m_RuntimeCompatibility = 1;
  std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
  std::vector<std::pair<int32_t, uint32_t>> m_ClassCompatibility;
  AssetInfo m_MainAsset;
  std::vector<PPtr<Object>> m_PreloadTable;
  Container m_Container;

 private:
  DownloadStream* m_DownloadStream = nullptr;
  CachedBundleFiles* m_CachedFiles = nullptr;
};
