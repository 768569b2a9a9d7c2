#include "Runtime/Objects/AssetBundle.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/WebFiles/DownloadStream.h"

namespace {
// A new bundle is hidden from the scene's object lists and is not saved with it.
constexpr int kBundleHideFlags = 4;
}  // namespace

AssetBundle::AssetBundle(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {
  SetHideFlags(kBundleHideFlags);
}

AssetBundle::~AssetBundle() {
  SetDownloadStream(nullptr);
  ORVEX_DELETE(m_CachedFiles, GetMemoryLabel());
}

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.SetVersion(kSerializedVersion);
  TRANSFER(m_PreloadTable);
  TRANSFER(m_Container);
  TRANSFER(m_MainAsset);
  TRANSFER(m_ScriptCompatibility);
  TRANSFER(m_ClassCompatibility);
  TRANSFER(m_RuntimeCompatibility);
}
ORVEX_IMPLEMENT_TRANSFER(AssetBundle)

AssetBundle::ContainerRange AssetBundle::GetPathRange(const std::string& name) {
  std::string lowered = name;
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return m_Container.equal_range(lowered);
}

void AssetBundle::LoadPreloadSet(const AssetInfo& info) {
  for (int32_t i = 0; i < info.preloadSize; ++i) {
    const int64_t index = int64_t(info.preloadIndex) + i;
    if (index < 0 || index >= static_cast<int64_t>(m_PreloadTable.size())) continue;
    // Dereferencing reads the object from its file when it is not in memory.
    [[maybe_unused]] Object* object = m_PreloadTable[static_cast<size_t>(index)].Get();
  }
}

void AssetBundle::SetDownloadStream(DownloadStream* stream) {
  if (stream != nullptr) stream->Retain();
  if (m_DownloadStream != nullptr) m_DownloadStream->Release();
  m_DownloadStream = stream;
}

void AssetBundle::SetCachedFiles(int32_t version, std::vector<std::string> fileNames) {
  ORVEX_DELETE(m_CachedFiles, GetMemoryLabel());
  m_CachedFiles =
      ORVEX_NEW(CachedBundleFiles, GetMemoryLabel(), CachedBundleFiles{version, std::move(fileNames)});
}
