#include "Runtime/WebFiles/UncompressedFileStream.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"

uint32_t UncompressedFileStream::GetDownloadedSize() const {
  return static_cast<uint32_t>(std::min<uint64_t>(GetReceivedSize(), UINT32_MAX));
}

void UncompressedFileStream::AddFile(const std::string& name, uint32_t start, uint32_t end) {
  // Against the bytes stored, not those received: a dropped piece still counts as received, and an entry
  // reaching into it would be read from blocks never written, or past the block table.
  if (end <= GetStoredSize()) m_Entries.push_back({name, end, m_Blocks.GetTable(), start});
}

bool UncompressedFileStream::RefreshDirectory(bool quiet) {
  // The table and the first block exist before the stored size first leaves 0.
  const uint32_t stored = GetStoredSize();
  return RefreshDirectoryFromFirstBlock(stored != 0 ? m_Blocks.GetTable()[0] : nullptr, stored, quiet);
}

void UncompressedFileStream::Finish() {
  RefreshDirectory(false);
  CheckCRC();
}

void UncompressedFileStream::Feed(const uint8_t* data, uint32_t length) {
  if (!m_Blocks.HasTable() && !m_Blocks.AllocateTable(m_ExpectedSize)) {
    SetError(FormatString("Could not allocate decompress buffer table (%u blocks)",
                          m_ExpectedSize / kWebFileBlockSize + 1));
    return;
  }
  const uint64_t start = GetReceivedSize();
  const uint64_t received = start + length;
  if (received > m_ExpectedSize) {
    // Dropped, but counted: the download then ends with a wrong length.
    ErrorString(FormatString("Processing more than expected, %d < %d", static_cast<int>(received),
                             static_cast<int>(m_ExpectedSize)));
    AddReceivedSize(length);
    return;
  }
  if (m_Blocks.Write(static_cast<uint32_t>(start), data, length))
    m_StoredSize.store(static_cast<uint32_t>(received), std::memory_order_release);
  else
    SetError(
        FormatString("Could not allocate small decompress buffer block (size %d)", int(kWebFileBlockSize)));
  AddReceivedSize(length);
}
