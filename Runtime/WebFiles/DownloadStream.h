#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/WebFiles/WebFileFormat.h"

class FileStream;

// A link of the process-wide list of active download streams (a ring around a sentinel).
struct DownloadStreamLink {
  DownloadStreamLink* previous = nullptr;
  DownloadStreamLink* next = nullptr;
};

// Bytes queued for the decompression thread.
struct DownloadChunk {
  uint32_t byteCount = 0;
  uint8_t* buffer = nullptr;
};

// Takes a running download of a web file, from its first byte, and decodes it on a thread of its own: the
// bytes are cut into 128 KiB chunks, the thread parses the header from the first chunk, creates the fitting
// file stream (in memory, or into the bundle cache when a cache URL is given) and feeds it. Once per frame
// the main thread counts the levels that are complete and publishes the contained files that have arrived.
//
// Make streams with ORVEX_NEW(DownloadStream, kMemFile, ...) and Retain them at once: the last Release
// destroys and frees them that way.
class DownloadStream : private DownloadStreamLink {
 public:
  static constexpr uint32_t kChunkSize = 131072;
  static constexpr int kMaxChunksInUse = 9;
  static constexpr int kMaxFreeChunks = 4;
  static constexpr double kWaitStepSeconds = 0.05;

  // cacheURL null or empty keeps the body in memory. Starts the decompression thread and lists the stream.
  DownloadStream(const char* cacheURL, int cacheVersion, uint32_t expectedCRC);
  // Stops and joins the thread, destroys the file stream and returns the queued chunks to the pool.
  ~DownloadStream();
  DownloadStream(const DownloadStream&) = delete;
  DownloadStream& operator=(const DownloadStream&) = delete;

  void Retain();
  void Release();

  // The next downloaded bytes, in order, from one thread at a time; the last call sets downloadComplete.
  // Blocks while kMaxChunksInUse chunks are buffered; gives up (dropping the rest) once the stream failed
  // or was stopped.
  void Feed(const uint8_t* data, uint32_t length, bool downloadComplete);
  // True when failed; else false while an expected CRC is not yet checked; else whether the needed levels
  // are complete.
  bool IsDone() const;
  // Main thread, once per frame (UpdateDownloadStreams).
  void Update();
  // Blocks until the decompression thread has ended, then updates.
  void WaitForCompletion();

  bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
  bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }
  bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
  bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
  // The body goes into the bundle cache: a cache URL was given and the cache took the first data.
  bool WritesToCache() const { return m_WritesToCache.load(std::memory_order_acquire); }
  // Failed while storing into the bundle cache (the download itself was sound).
  bool HasCachingError() const { return IsFailed() && m_CachingError.load(std::memory_order_acquire); }
  // The failure text; empty while the stream has not failed.
  std::string GetError() const;
  // Valid once the header is parsed.
  const WebFileHeader& GetHeader() const { return m_Header; }
  // Null until the first chunk is processed. Hold the stream while using it.
  FileStream* GetFileStream() const { return m_FileStream.load(std::memory_order_acquire); }
  int GetLevelsComplete() const { return m_LevelsComplete.load(std::memory_order_acquire); }
  uint32_t GetBytesProcessed() const { return m_BytesProcessed.load(std::memory_order_acquire); }
  int GetChunksInUse() const { return m_ChunksInUse.load(); }
  Thread& GetThread() { return m_Thread; }
  int GetBundleInstanceID() const { return m_BundleInstanceID.load(std::memory_order_acquire); }
  void SetBundleInstanceID(int instanceID) {
    m_BundleInstanceID.store(instanceID, std::memory_order_release);
  }

 private:
  friend void UpdateDownloadStreams();
  friend void ShutdownDownloadStreams();
  friend uint8_t* AcquireDownloadChunk(DownloadStream& stream);
  friend void ReleaseDownloadChunk(DownloadStream& stream, uint8_t* buffer);

  static DownloadStream* FromLink(DownloadStreamLink* link) { return static_cast<DownloadStream*>(link); }
  static int DecompressThread(void* stream);
  void RunDecompression();
  bool ProcessChunk(const uint8_t* data, uint32_t length);
  bool ParseHeader(const uint8_t*& data, uint32_t& length);
  bool CreateFileStream();
  void DestroyFileStream();
  bool FeedFileStream(const uint8_t* data, uint32_t length);
  bool CheckLength();
  void FinishFileStream();
  void Fail(const std::string& error);
  void FailFrom(const FileStream& fileStream);
  void PublishLevels(int levelsComplete);
  bool GivesUpWaiting() const;
  void Unlink();

  std::atomic<int> m_ChunksInUse{0};
  // Read and cleared only by the decompression thread.
  std::string m_CacheURL;
  int m_CacheVersion;
  std::atomic<int> m_LevelsComplete{0};
  // Changed only under the global stream mutex.
  int m_ReferenceCount = 0;
  std::atomic<uint32_t> m_BytesProcessed{0};
  std::atomic<int> m_BundleInstanceID{0};
  uint32_t m_ExpectedCRC;
  // Published between the feeder, the decompression thread and the main thread: each is stored (release)
  // after what it announces is in place. The error is written before failed is set, never after.
  std::atomic<bool> m_Ready{false};
  std::atomic<bool> m_HeaderParsed{false};
  std::atomic<bool> m_StopRequested{false};
  std::atomic<bool> m_DownloadComplete{false};
  std::atomic<bool> m_Finished{false};
  std::atomic<bool> m_Failed{false};
  std::atomic<bool> m_WritesToCache{false};
  std::atomic<bool> m_CachingError{false};
  std::string m_Error;
  WebFileHeader m_Header;
  Thread m_Thread;
  // Created and destroyed under the global stream mutex, which Update holds while using it.
  std::atomic<FileStream*> m_FileStream{nullptr};
  Mutex m_QueueMutex;
  std::deque<DownloadChunk> m_Queue ORVEX_GUARDED_BY(m_QueueMutex);
};

// Main thread, once per frame: updates every active download stream.
void UpdateDownloadStreams();
// At shutdown: stops and joins every listed stream's thread and empties the list; the streams stay with
// their owners.
void ShutdownDownloadStreams();

// A 128 KiB chunk buffer for the stream, waiting in steps while it holds kMaxChunksInUse; null once the
// stream failed or stopped (or no memory is left).
uint8_t* AcquireDownloadChunk(DownloadStream& stream);
void ReleaseDownloadChunk(DownloadStream& stream, uint8_t* buffer);
