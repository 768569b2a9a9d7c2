#include "Runtime/Core/Utilities/MemoryPool.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"

namespace {

// A free block's first bytes hold the address of the next free block. Blocks need not be pointer-aligned
// (12-byte blocks are common), so the link is copied rather than dereferenced.
void* ReadLink(const void* block) {
  void* next;
  std::memcpy(&next, block, sizeof(next));
  return next;
}

void WriteLink(void* block, void* next) {
  std::memcpy(block, &next, sizeof(next));
}

constexpr int kMinimumBlockSize = static_cast<int>(sizeof(void*));

// Pools are created on first use by whichever thread gets there, so the list is locked. The lock is built
// on first use: pools may be registered from other units' static initialisers.
Mutex& PoolListMutex() {
  static Mutex mutex;
  return mutex;
}
std::vector<MemoryPool*>* g_PoolList = nullptr;

void CreateMemoryPoolList() {
  Mutex::AutoLock lock(PoolListMutex());
  if (g_PoolList == nullptr) g_PoolList = new std::vector<MemoryPool*>();
}

void DestroyMemoryPoolList() {
  Mutex::AutoLock lock(PoolListMutex());
  if (g_PoolList == nullptr) return;
  for (MemoryPool* pool : *g_PoolList)
    delete pool;
  delete g_PoolList;
  g_PoolList = nullptr;
}

const bool g_PoolListRegistered = [] {
  RegisterRuntimeInitializeAndCleanup(&CreateMemoryPoolList, &DestroyMemoryPoolList, 0);
  return true;
}();

}  // namespace

MemoryPool::MemoryPool(bool /*threadSafe*/, const char* /*name*/, int blockSize, int bubbleSize,
                       MemLabel label)
    : m_BlockSize(blockSize < kMinimumBlockSize ? kMinimumBlockSize : blockSize),
      m_BubbleSize(bubbleSize),
      m_BlocksPerBubble(bubbleSize / m_BlockSize),
      m_Bubbles(label),
      m_Label(label) {
  ORVEX_ASSERT(m_BlocksPerBubble >= 1);
}

MemoryPool::~MemoryPool() {
  DeallocateAll();
}

void* MemoryPool::Allocate(size_t size) {
  if (size > static_cast<size_t>(m_BlockSize)) {
    ErrorString(FormatString("requested larger amount than block size! requested: %d, blocksize: %d",
                             static_cast<int>(size), m_BlockSize));
    return nullptr;
  }
  if (m_FreeHead == nullptr) AllocNewBubble();
  if (m_FreeHead == nullptr) return nullptr;
  void* block = m_FreeHead;
  m_FreeHead = ReadLink(block);
  return block;
}

void MemoryPool::Deallocate(void* block) {
  if (block == nullptr) return;
  WriteLink(block, m_FreeHead);
  m_FreeHead = block;
}

void MemoryPool::DeallocateAll() {
  for (void* bubble : m_Bubbles)
    ORVEX_FREE(m_Label, bubble);
  m_Bubbles.clear_dealloc();
  m_FreeHead = nullptr;
}

void MemoryPool::AllocNewBubble() {
  if (!m_AllocateAutomatically) return;
  char* bubble = static_cast<char*>(ORVEX_MALLOC_ALIGNED(m_Label, static_cast<size_t>(m_BubbleSize), 16));
  if (bubble != nullptr && !m_Bubbles.push_back(bubble)) {
    ORVEX_FREE(m_Label, bubble);
    bubble = nullptr;
  }
  if (bubble != nullptr) {
    // Linked in address order, so a fresh bubble hands out its blocks front to back.
    char* block = bubble;
    for (int i = 1; i < m_BlocksPerBubble; ++i, block += m_BlockSize)
      WriteLink(block, block + m_BlockSize);
    WriteLink(block, m_FreeHead);
    m_FreeHead = bubble;
  }
  if (m_FreeHead == nullptr) ErrorString("out of memory!");
}

void MemoryPool::RegisterPool(MemoryPool* pool) {
  // Pools may be made before the runtime start-up ran (static set-up, tests): the list then starts here.
  CreateMemoryPoolList();
  Mutex::AutoLock lock(PoolListMutex());
  g_PoolList->push_back(pool);
}

IDAllocator::IDAllocator(MemLabel label) : m_NextFree(label) {
  // Slot 0 stands for ID 0, which is never handed out.
  m_NextFree.push_back(2);
}

uint32_t IDAllocator::Allocate() {
  const uint32_t id = m_FreeHead;
  if (id == m_NextFree.size() && !m_NextFree.push_back(id + 1)) return 0;
  m_FreeHead = m_NextFree[id];
  return id;
}

void IDAllocator::Free(uint32_t id) {
  ORVEX_ASSERT(id != 0 && id < m_NextFree.size());
  m_NextFree[id] = m_FreeHead;
  m_FreeHead = id;
}
