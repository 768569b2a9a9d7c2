#pragma once

#include <cstdint>

// Two separate 32-bit sets travel with a transfer: meta flags describe one field (and are inherited by
// its children in a type tree); transfer options describe the whole transfer.

enum TransferMetaFlags : uint32_t {
  kNoTransferFlags = 0,
  // Object references under such a field are followed when dependencies are collected.
  kStrongReferenceFlag = 0x0040,
  // The field gets no index in a type tree built with kSkipUnindexedFields.
  kUnindexedFieldFlag = 0x1000,
  // The binary stream is padded to a multiple of 4 bytes after this field.
  kAlignAfterFlag = 0x4000,
  // Some descendant carries kAlignAfterFlag. Raised from the children, never inherited from the father.
  kChildAlignsFlag = 0x8000,
};

enum TransferOptions : uint32_t {
  kNoTransferOptions = 0,
  // References are (file ID, path ID) through the persistent manager; without it (instance ID, 0).
  kPersistentReferences = 0x1,
  kSkipUnindexedFields = 0x20,
  kSerializedFileRead = 0x100,
  kSwapEndianness = 0x200,
  // A game object's component list and a component's game object are neither transferred nor described.
  kSkipComponentLinks = 0x4000,
  kLoadingThread = 0x800000,
  kBuiltinResourcesFile = 0x1000000,
};
