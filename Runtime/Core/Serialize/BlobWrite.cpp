#include "Runtime/Core/Serialize/BlobWrite.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Memory/DynamicArray.h"

namespace {

int64_t RoundUp(int64_t value, int32_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// The targets whose pointers are 64 bits wide.
bool IsWideOffsetTarget(int32_t targetPlatform) {
  return targetPlatform == 19 || targetPlatform == 22 || targetPlatform == 24 || targetPlatform == 25;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the order every transfer kind is constructed in
BlobWrite::BlobWrite(DynamicArray<uint8_t>& output, uint32_t options, int32_t targetPlatform)
    : m_Options(options),
      m_Output(output),
      m_TargetPlatform(targetPlatform),
      m_Has64BitPointers(IsWideOffsetTarget(targetPlatform)),
      m_SwapEndianness((options & kSwapEndianness) != 0) {}

void BlobWrite::Push(int32_t size, const void* source, int32_t alignment) {
  ORVEX_ASSERT(size >= 0 && alignment > 0);
  const int64_t offset = RoundUp(OutputSize(), alignment);
  const int64_t end = offset + size;
  // Positions are 32-bit in the layout; an output that cannot grow leaves a failed writer, not a short one.
  if (end > std::numeric_limits<int32_t>::max() || !m_Output.resize_initialized(static_cast<size_t>(end), 0))
    m_Failed = true;
  const int32_t blockOffset = m_Failed ? OutputSize() : static_cast<int32_t>(offset);
  m_Blocks.push_back({blockOffset, 0, source, size});
  m_BeginBlock = false;
}

void BlobWrite::Pop() {
  ORVEX_ASSERT(!m_Blocks.empty());
  m_Blocks.pop_back();
}

int32_t BlobWrite::GetCurrentPosition() const {
  ORVEX_ASSERT(!m_Blocks.empty());
  return m_Blocks.back().offset + m_Blocks.back().cursor;
}

void BlobWrite::AlignCursor(int32_t mask) {
  ORVEX_ASSERT(!m_Blocks.empty());
  Block& top = m_Blocks.back();
  const uint32_t padding = (0u - static_cast<uint32_t>(top.offset) - static_cast<uint32_t>(top.cursor)) &
                           static_cast<uint32_t>(mask);
  top.cursor += static_cast<int32_t>(padding);
}

void BlobWrite::WriteOffsetPointer(bool hasTarget, OffsetPointerRecord* record, int32_t alignment) {
  ORVEX_ASSERT(alignment > 0);
  m_BeginBlock = hasTarget;
  const int32_t sizeBeforeTarget = OutputSize();
  const auto target = static_cast<int32_t>(RoundUp(sizeBeforeTarget, alignment));
  const int32_t position = ClaimInTopBlock(PointerSlotSize());
  StoreOffset(position, hasTarget ? target - position : 0);
  if (record == nullptr) return;
  if (hasTarget)
    *record = {position, target, sizeBeforeTarget};
  else
    *record = {kNullRecordPosition, kNullRecordPosition, kNullRecordPosition};
}

void BlobWrite::FoldDuplicate(const OffsetPointerRecord& record, int32_t step) {
  ORVEX_ASSERT(step > 0);
  if (!m_FoldDuplicates || m_Failed) return;
  const int32_t target = record.targetPosition;
  if (target == kNullRecordPosition || target == 0) return;
  const int32_t keptSize = record.sizeBeforeTarget;
  ORVEX_ASSERT(keptSize <= target && target <= OutputSize());
  const int32_t length = OutputSize() - target;
  const uint8_t* bytes = m_Output.data();
  // An earlier copy must lie wholly inside what is kept: one that runs into the new copy would be cut
  // short when the new copy is dropped.
  for (int64_t candidate = 0; candidate < target && candidate + length <= keptSize; candidate += step) {
    if (std::memcmp(bytes + candidate, bytes + target, static_cast<size_t>(length)) != 0) continue;
    StoreOffset(record.pointerPosition, static_cast<int32_t>(candidate) - record.pointerPosition);
    m_Output.resize_initialized(static_cast<size_t>(keptSize));
    return;
  }
}

void BlobWrite::WriteBytes(const void* value, size_t size) {
  const int32_t position = ClaimInTopBlock(static_cast<int32_t>(size));
  if (m_Failed) return;
  uint8_t* destination = m_Output.data() + position;
  std::memcpy(destination, value, size);
  if (m_SwapEndianness) std::reverse(destination, destination + size);
}

int32_t BlobWrite::ClaimInTopBlock(int32_t size) {
  ORVEX_ASSERT(!m_Blocks.empty());
  Block& top = m_Blocks.back();
  // The owner's size pass fixed the block's size; writing past it would overwrite the next block.
  ORVEX_ASSERT(int64_t(top.cursor) + size <= top.size);
  const int32_t position = top.offset + top.cursor;
  top.cursor += size;
  return position;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): where, then what, like every store here
void BlobWrite::StoreOffset(int32_t position, int32_t offset) {
  if (m_Failed) return;
  uint8_t bytes[sizeof(int64_t)];
  size_t size = sizeof(int32_t);
  if (m_Has64BitPointers) {
    // Sign-extended, so that a distance back to an earlier copy reads right as a 64-bit value.
    const int64_t wide = offset;
    std::memcpy(bytes, &wide, sizeof(wide));
    size = sizeof(wide);
  } else {
    std::memcpy(bytes, &offset, sizeof(offset));
  }
  if (m_SwapEndianness) std::reverse(bytes, bytes + size);
  ORVEX_ASSERT(position >= 0 && int64_t(position) + int64_t(size) <= OutputSize());
  std::memcpy(m_Output.data() + position, bytes, size);
}

int32_t BlobWrite::PointerSlotSize() const {
  // On the running platform the slot also holds the 32-bit pointer cached beside the offset, left 0 here.
  return (m_Has64BitPointers ? 8 : 4) + (IsTargetRunningPlatform() ? 4 : 0);
}

int32_t BlobWrite::OutputSize() const {
  return static_cast<int32_t>(m_Output.size());
}
