#include "Runtime/WebFiles/CompressedFileStreamMemory.h"

#include "Runtime/Core/Log/Log.h"

void CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t start, uint32_t end) {
  if (end <= GetDownloadedSize()) m_Entries.push_back({name, end, m_Blocks.GetTable(), start});
}

bool CompressedFileStreamMemory::RefreshDirectory(bool quiet) {
  // The table and the first block exist before the decoded size first leaves 0.
  const uint32_t downloaded = GetDownloadedSize();
  return RefreshDirectoryFromFirstBlock(downloaded != 0 ? m_Blocks.GetTable()[0] : nullptr, downloaded,
                                        quiet);
}

void CompressedFileStreamMemory::Finish() {
  RefreshDirectory(false);
  CheckCRC();
  FreeDecoder();
}

void CompressedFileStreamMemory::WriteDecompressed(uint32_t length) {
  if (!m_Blocks.HasTable() && !m_Blocks.AllocateTable(GetTotalSize())) {
    SetError(FormatString("Could not allocate decompress buffer table (%u blocks)",
                          GetTotalSize() / kWebFileBlockSize + 1));
    return;
  }
  if (!m_Blocks.Write(GetDownloadedSize(), GetOutputBuffer(), length))
    SetError(
        FormatString("Could not allocate small decompress buffer block (size %d)", int(kWebFileBlockSize)));
}
