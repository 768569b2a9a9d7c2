#include "Runtime/WebFiles/DownloadStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/WebFiles/CompressedFileStreamDiskCache.h"
#include "Runtime/WebFiles/CompressedFileStreamMemory.h"
#include "Runtime/WebFiles/UncompressedFileStream.h"
#include "Runtime/WebFiles/UncompressedFileStreamDiskCache.h"

namespace {

// Recycles chunk buffers between downloads instead of allocating one per chunk.
struct DownloadChunkPool {
  Mutex mutex;
  std::vector<uint8_t*> freeBuffers;
};

DownloadChunkPool* g_ChunkPool = nullptr;

// Guards the list of active streams, reference counts and file-stream creation and destruction. Recursive:
// UpdateDownloadStreams holds it while a stream's update locks it again to unlink.
Mutex& GetStreamMutex() {
  static Mutex mutex;
  return mutex;
}

DownloadStreamLink* g_StreamList = nullptr;

void CreateDownloadStreamList() {
  Mutex::AutoLock lock(GetStreamMutex());
  g_StreamList = new DownloadStreamLink();
  g_StreamList->previous = g_StreamList;
  g_StreamList->next = g_StreamList;
}

void CreateDownloadChunkPool() {
  g_ChunkPool = ORVEX_NEW(DownloadChunkPool, kMemManager);
}

void DestroyDownloadChunkPool() {
  DownloadChunkPool* pool = g_ChunkPool;
  {
    Mutex::AutoLock lock(pool->mutex);
    g_ChunkPool = nullptr;
    for (uint8_t* buffer : pool->freeBuffers)
      ORVEX_FREE(kMemFile, buffer);
  }
  ORVEX_DELETE(pool, kMemManager);
}

// The pool is made before the list and goes after it: shutting the streams down returns their chunks.
struct RegisterDownloadStreamCallbacks {
  RegisterDownloadStreamCallbacks() {
    GetStreamMutex();
    RegisterRuntimeInitializeAndCleanup(&CreateDownloadChunkPool, &DestroyDownloadChunkPool, 0);
    RegisterRuntimeInitializeAndCleanup(&CreateDownloadStreamList, &ShutdownDownloadStreams, 1);
  }
} g_RegisterDownloadStreamCallbacks;

void LinkBefore(DownloadStreamLink* link, DownloadStreamLink* position) {
  link->previous = position->previous;
  link->next = position;
  position->previous->next = link;
  position->previous = link;
}

void UnlinkLink(DownloadStreamLink* link) {
  link->previous->next = link->next;
  link->next->previous = link->previous;
  link->previous = nullptr;
  link->next = nullptr;
}

}  // namespace

uint8_t* AcquireDownloadChunk(DownloadStream& stream) {
  while (stream.m_ChunksInUse.fetch_add(1) + 1 > DownloadStream::kMaxChunksInUse) {
    stream.m_ChunksInUse.fetch_sub(1);
    if (stream.GivesUpWaiting()) return nullptr;
    Thread::Sleep(DownloadStream::kWaitStepSeconds);
  }
  uint8_t* buffer = nullptr;
  if (g_ChunkPool != nullptr) {
    Mutex::AutoLock lock(g_ChunkPool->mutex);
    if (!g_ChunkPool->freeBuffers.empty()) {
      buffer = g_ChunkPool->freeBuffers.back();
      g_ChunkPool->freeBuffers.pop_back();
    }
  }
  if (buffer == nullptr)
    buffer = static_cast<uint8_t*>(ORVEX_MALLOC_NULL(kMemFile, DownloadStream::kChunkSize));
  if (buffer == nullptr) stream.m_ChunksInUse.fetch_sub(1);
  return buffer;
}

void ReleaseDownloadChunk(DownloadStream& stream, uint8_t* buffer) {
  stream.m_ChunksInUse.fetch_sub(1);
  if (g_ChunkPool != nullptr) {
    Mutex::AutoLock lock(g_ChunkPool->mutex);
    if (static_cast<int>(g_ChunkPool->freeBuffers.size()) < DownloadStream::kMaxFreeChunks) {
      g_ChunkPool->freeBuffers.push_back(buffer);
      return;
    }
  }
  ORVEX_FREE(kMemFile, buffer);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the web request's interface
DownloadStream::DownloadStream(const char* cacheURL, int cacheVersion, uint32_t expectedCRC)
    : m_CacheURL(cacheURL != nullptr ? cacheURL : ""),
      m_CacheVersion(cacheVersion),
      m_ExpectedCRC(expectedCRC) {
  m_WritesToCache.store(!m_CacheURL.empty(), std::memory_order_release);
  if (!m_Thread.Run(&DownloadStream::DecompressThread, this)) {
    // Nobody would take the chunks: fail now, so neither the feeder nor the owner waits for ever.
    m_StopRequested.store(true, std::memory_order_release);
    Fail("Couldn't start the decompression thread.");
  }
  Mutex::AutoLock lock(GetStreamMutex());
  if (g_StreamList != nullptr) LinkBefore(this, g_StreamList);
}

DownloadStream::~DownloadStream() {
  m_StopRequested.store(true, std::memory_order_release);
  m_Thread.WaitForExit(true);
  DestroyFileStream();
  {
    Mutex::AutoLock lock(m_QueueMutex);
    for (const DownloadChunk& chunk : m_Queue)
      ReleaseDownloadChunk(*this, chunk.buffer);
    m_Queue.clear();
  }
  Unlink();
}

void DownloadStream::Unlink() {
  Mutex::AutoLock lock(GetStreamMutex());
  if (previous != nullptr) UnlinkLink(this);
}

void DownloadStream::Retain() {
  Mutex::AutoLock lock(GetStreamMutex());
  ++m_ReferenceCount;
}

void DownloadStream::Release() {
  bool destroy = false;
  {
    Mutex::AutoLock lock(GetStreamMutex());
    destroy = --m_ReferenceCount <= 0;
  }
  // Outside the lock: the destructor joins the thread, which may be waiting for the lock.
  if (destroy) ORVEX_DELETE(this, kMemFile);
}

std::string DownloadStream::GetError() const {
  return IsFailed() ? m_Error : std::string();
}

void DownloadStream::FailFrom(const FileStream& fileStream) {
  m_CachingError.store(fileStream.HasCachingError(), std::memory_order_release);
  Fail(fileStream.GetError());
}

void DownloadStream::Fail(const std::string& error) {
  m_Error = error;
  m_Failed.store(true, std::memory_order_release);
}

bool DownloadStream::GivesUpWaiting() const {
  return IsFailed() || m_StopRequested.load(std::memory_order_acquire) || !m_Thread.IsRunning();
}

void DownloadStream::Feed(const uint8_t* data, uint32_t length, bool downloadComplete) {
  while (length > 0) {
    DownloadChunk chunk;
    {
      Mutex::AutoLock lock(m_QueueMutex);
      // The thread never sees a chunk while it is being filled: it is out of the queue meanwhile.
      if (!m_Queue.empty() && m_Queue.back().byteCount < kChunkSize) {
        chunk = m_Queue.back();
        m_Queue.pop_back();
      }
    }
    if (chunk.buffer == nullptr && (chunk.buffer = AcquireDownloadChunk(*this)) == nullptr) break;
    const uint32_t count = std::min(kChunkSize - chunk.byteCount, length);
    std::memcpy(chunk.buffer + chunk.byteCount, data, count);
    chunk.byteCount += count;
    data += count;
    length -= count;
    Mutex::AutoLock lock(m_QueueMutex);
    m_Queue.push_back(chunk);
  }
  // Only after the last bytes are queued, so a complete download is never ended early.
  if (downloadComplete) m_DownloadComplete.store(true, std::memory_order_release);
}

int DownloadStream::DecompressThread(void* stream) {
  static_cast<DownloadStream*>(stream)->RunDecompression();
  return 0;
}

void DownloadStream::RunDecompression() {
  while (!m_StopRequested.load(std::memory_order_acquire)) {
    // Read before the queue is inspected: with the flag set, the queue holds every byte there will be.
    const bool complete = m_DownloadComplete.load(std::memory_order_acquire);
    DownloadChunk chunk;
    bool ended = false;
    {
      Mutex::AutoLock lock(m_QueueMutex);
      // While the download runs only full chunks are taken, so the decoder always sees large inputs.
      if (m_Queue.empty()) {
        ended = complete;
      } else if (complete || m_Queue.front().byteCount == kChunkSize) {
        chunk = m_Queue.front();
        m_Queue.pop_front();
      }
    }
    if (ended) {
      if (!CheckLength()) FinishFileStream();
      return;
    }
    if (chunk.buffer == nullptr) {
      Thread::Sleep(kWaitStepSeconds);
      continue;
    }
    const bool processed = ProcessChunk(chunk.buffer, chunk.byteCount);
    ReleaseDownloadChunk(*this, chunk.buffer);
    if (!processed) return;
  }
  if (FileStream* fileStream = GetFileStream()) fileStream->Abort();
}

bool DownloadStream::ParseHeader(const uint8_t*& data, uint32_t& length) {
  // The whole header must lie within the first chunk.
  if (ParseWebFileHeader(m_Header, data, data + length) != kWebFileHeaderComplete) {
    Fail(kWebFileCantParseHeader);
    m_StopRequested.store(true, std::memory_order_release);
    return false;
  }
  data += m_Header.headerSize;
  length -= m_Header.headerSize;
  m_HeaderParsed.store(true, std::memory_order_release);
  return true;
}

bool DownloadStream::ProcessChunk(const uint8_t* data, uint32_t length) {
  if (!IsHeaderParsed() && !ParseHeader(data, length)) return false;
  const bool createdNow = GetFileStream() == nullptr;
  if (createdNow && !CreateFileStream()) return false;
  if (FeedFileStream(data, length)) return true;

  // A disk cache that cannot take the very first data (no room, an unwritable file) is replaced by memory:
  // the download goes on uncached.
  if (createdNow && !m_CacheURL.empty()) {
    GetFileStream()->Abort();
    DestroyFileStream();
    m_CacheURL.clear();
    m_WritesToCache.store(false, std::memory_order_release);
    if (!CreateFileStream()) return false;
    if (FeedFileStream(data, length)) return true;
  }
  FileStream* fileStream = GetFileStream();
  FailFrom(*fileStream);
  fileStream->Abort();
  return false;
}

bool DownloadStream::FeedFileStream(const uint8_t* data, uint32_t length) {
  FileStream* fileStream = GetFileStream();
  fileStream->Feed(data, length);
  if (fileStream->HasError()) return false;
  m_BytesProcessed.fetch_add(length, std::memory_order_release);
  return true;
}

bool DownloadStream::CreateFileStream() {
  Mutex::AutoLock lock(GetStreamMutex());
  const bool cached = !m_CacheURL.empty();
  FileStream* fileStream = nullptr;
  if (m_Header.compressed) {
    if (cached)
      fileStream = ORVEX_NEW(CompressedFileStreamDiskCache, kMemFile, m_CacheURL, m_CacheVersion);
    else
      fileStream = ORVEX_NEW(CompressedFileStreamMemory, kMemFile);
  } else {
    UncompressedFileStream* uncompressed = nullptr;
    if (cached)
      uncompressed = ORVEX_NEW(UncompressedFileStreamDiskCache, kMemFile, m_CacheURL, m_CacheVersion);
    else
      uncompressed = ORVEX_NEW(UncompressedFileStream, kMemFile);
    // The header parser refuses stored bodies whose length cannot be derived, so this cannot underflow.
    if (uncompressed != nullptr)
      uncompressed->SetExpectedSize(m_Header.completeFileSize - m_Header.headerSize);
    fileStream = uncompressed;
  }
  if (fileStream == nullptr) {
    Fail("Could not allocate the file stream.");
    return false;
  }
  fileStream->SetExpectedCRC(m_ExpectedCRC);
  m_FileStream.store(fileStream, std::memory_order_release);
  return true;
}

void DownloadStream::DestroyFileStream() {
  Mutex::AutoLock lock(GetStreamMutex());
  FileStream* fileStream = m_FileStream.exchange(nullptr, std::memory_order_acq_rel);
  ORVEX_DELETE(fileStream, kMemFile);
}

bool DownloadStream::CheckLength() {
  FileStream* fileStream = GetFileStream();
  if (IsFailed()) return false;
  if (fileStream == nullptr) {
    // The download ended before a single byte of it arrived here: there is no header.
    Fail(kWebFileCantParseHeader);
    m_Finished.store(true, std::memory_order_release);
    return true;
  }
  if (fileStream->GetDownloadedSize() == fileStream->GetTotalSize()) return false;
  Fail(kWebFileBadLength);
  m_Finished.store(true, std::memory_order_release);
  fileStream->Abort();
  return true;
}

void DownloadStream::FinishFileStream() {
  FileStream* fileStream = GetFileStream();
  fileStream->Finish();
  if (fileStream->HasError()) FailFrom(*fileStream);
  m_Finished.store(true, std::memory_order_release);
}

bool DownloadStream::IsDone() const {
  if (IsFailed()) return true;
  if (m_ExpectedCRC != 0 && !IsFinished()) return false;
  return IsReady();
}

void DownloadStream::WaitForCompletion() {
  m_Thread.WaitForExit(false);
  Update();
}

void DownloadStream::PublishLevels(int levelsComplete) {
  m_LevelsComplete.store(levelsComplete, std::memory_order_release);
  m_Ready.store(levelsComplete >= static_cast<int64_t>(m_Header.levelsNeeded), std::memory_order_release);
  if (levelsComplete == static_cast<int>(m_Header.levels.size())) Unlink();
}

void DownloadStream::Update() {
  Mutex::AutoLock lock(GetStreamMutex());
  // Finished is stored after failed, so reading it first sees a failure that came with it.
  const bool finished = IsFinished();
  FileStream* fileStream = GetFileStream();
  if (IsFailed() || fileStream == nullptr) return;
  const int levelCount = static_cast<int>(m_Header.levels.size());
  // A file without levels has no point before its end at which part of it is usable: it is ready, with its
  // final entries, once it has finished.
  if (levelCount == 0) {
    if (finished && !IsReady()) PublishLevels(0);
    return;
  }
  const int levelsComplete = GetLevelsComplete();
  if (levelsComplete >= levelCount) return;
  const uint32_t downloaded = fileStream->GetDownloadedSize();
  int level = levelsComplete;
  while (level < levelCount && m_Header.levels[level].levelEnd <= downloaded)
    ++level;
  if (level == levelsComplete) return;

  switch (fileStream->GetKind()) {
    case FileStream::kCompressedMemory:
      if (!static_cast<CompressedFileStreamMemory*>(fileStream)->RefreshDirectory(true)) return;
      break;
    case FileStream::kUncompressedMemory:
      if (!static_cast<UncompressedFileStream*>(fileStream)->RefreshDirectory(true)) return;
      break;
    default:
      // A cached download publishes no level before it is in the cache.
      if (!finished) return;
      break;
  }
  PublishLevels(level);
}

void UpdateDownloadStreams() {
  Mutex::AutoLock lock(GetStreamMutex());
  if (g_StreamList == nullptr) return;
  // The successor is read first: an update may unlink its stream.
  for (DownloadStreamLink* link = g_StreamList->next; link != g_StreamList;) {
    DownloadStreamLink* next = link->next;
    DownloadStream::FromLink(link)->Update();
    link = next;
  }
}

void ShutdownDownloadStreams() {
  std::vector<DownloadStream*> streams;
  {
    Mutex::AutoLock lock(GetStreamMutex());
    if (g_StreamList == nullptr) return;
    while (g_StreamList->next != g_StreamList) {
      DownloadStream* stream = DownloadStream::FromLink(g_StreamList->next);
      stream->m_StopRequested.store(true, std::memory_order_release);
      stream->Retain();
      streams.push_back(stream);
      UnlinkLink(stream);
    }
    delete g_StreamList;
    g_StreamList = nullptr;
  }
  // Joined outside the lock: a thread may be waiting for it to create its file stream.
  for (DownloadStream* stream : streams) {
    stream->m_Thread.WaitForExit(true);
    stream->Release();
  }
}
