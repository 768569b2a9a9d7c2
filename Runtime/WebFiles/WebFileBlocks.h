#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabels.h"

// The uncompressed body of a web file in memory: a table of body size / kWebFileBlockSize + 1 pointers to
// blocks of kWebFileBlockSize bytes; position p lies in block p / kWebFileBlockSize.
//
// The table is sized for the whole body up front, but each block is committed only when data first reaches
// it. A body's stated size comes from the download: committing it all at once would let a 13-byte header
// take gigabytes before any data arrives. Data is written in body order, so the committed blocks are always
// a prefix of the table.
class WebFileBlocks {
 public:
  explicit WebFileBlocks(MemLabel label) : m_Label(label) {}
  ~WebFileBlocks();
  WebFileBlocks(const WebFileBlocks&) = delete;
  WebFileBlocks& operator=(const WebFileBlocks&) = delete;

  // Sizes the table for a body of totalSize bytes. False when the table cannot be had.
  bool AllocateTable(uint32_t totalSize);
  // Copies length bytes to body position, split at block boundaries. False, after the console report, when
  // a block cannot be allocated; nothing is written into a missing block.
  bool Write(uint32_t position, const uint8_t* data, uint32_t length);

  bool HasTable() const { return m_Table != nullptr; }
  uint8_t** GetTable() const { return m_Table; }
  uint32_t GetBlockCount() const { return m_BlockCount; }

 private:
  uint8_t* CommitBlock(uint32_t index);

  MemLabel m_Label;
  uint8_t** m_Table = nullptr;
  uint32_t m_BlockCount = 0;
};
