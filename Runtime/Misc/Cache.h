#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadAnnotations.h"

// One cached bundle version: a folder of the cache and what the index knows of it.
struct CachedFolderEntry {
  std::string path;
  int32_t size = 0;
  int32_t version = 0;
  int64_t accessTime = 0;  // seconds since 1970
};

// A cache folder under the cache root: its folders, an in-memory index of them ordered by last access, the
// bytes they use and the room the cache may use. A scan thread builds the index when the cache is opened;
// a writer that needs room evicts the least recently used folders that are not in use.
class Cache {
 public:
  // 150 days: a folder not accessed for longer is deleted when a scan meets it.
  static constexpr int32_t kDefaultExpirationPeriod = 12960000;

  Cache() = default;
  // Stops and joins the scan thread.
  ~Cache();
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;

  // Opens the cache folder of that name and takes its expiration date from its info file; with scan set
  // the index is rebuilt on the scan thread.
  void Init(const std::string& name, bool scan);
  // The cache folder joined with the name (the cache folder itself for an empty name); see GetCachePath.
  std::string GetFolder(const std::string& name, bool create) const;
  // Records a folder just written into the cache, or deletes it when its info says it has expired.
  void AddFolder(const std::string& path, int32_t size);
  // Evicts folders, least recently accessed first, until `needed` bytes are free; folders in use stay.
  // Whether the room is there at the end.
  bool FreeSpace(uint64_t needed);
  // Moves the first entry of exactly that path to the given access time (any thread).
  void UpdateTimestamp(const std::string& path, int64_t accessTime);
  // Stops a running scan, then deletes the cache folder with everything in it unless something in it is in
  // use. Whether it was deleted.
  bool Clean();
  // Writes the cache info file when the cache folder exists; with touch the expiration date first moves to
  // now plus the expiration period.
  void WriteInfo(bool touch);
  int64_t GetExpirationDate() const;
  // The index in access order, oldest first (a copy, for callers on any thread).
  std::vector<CachedFolderEntry> GetIndex() const;

  const std::string& GetName() const { return m_Name; }
  uint64_t GetBytesUsed() const;
  uint64_t GetMaximumBytes() const;
  void SetMaximumBytes(uint64_t bytes);
  // The index is complete.
  bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
  // Ends a running scan early (the index stays as far as it got) and joins its thread.
  void StopScan();

 private:
  struct ByAccessTime {
    bool operator()(const CachedFolderEntry& a, const CachedFolderEntry& b) const {
      return a.accessTime < b.accessTime;
    }
  };

  static int CacheScanThread(void* cache);
  void ScanFolders();
  bool HasRoomLocked(uint64_t needed) const ORVEX_REQUIRES(m_Mutex);
  void SubtractBytesLocked(int32_t size) ORVEX_REQUIRES(m_Mutex);

  std::string m_Name;
  int64_t m_ExpirationDate ORVEX_GUARDED_BY(m_Mutex) = INT32_MAX;  // seconds since 1970
  uint64_t m_BytesUsed ORVEX_GUARDED_BY(m_Mutex) = 0;
  uint64_t m_MaximumBytes ORVEX_GUARDED_BY(m_Mutex) = 0;
  int32_t m_ExpirationPeriod = kDefaultExpirationPeriod;
  Thread m_ScanThread;
  // Guards the index, the byte counts, the expiration date and the end of the scan.
  mutable Mutex m_Mutex;
  // Read without the mutex; also tells the scan thread to stop early.
  std::atomic<bool> m_Ready{false};
  // Equal times keep their insertion order: a new entry goes after the others of its time.
  std::multiset<CachedFolderEntry, ByAccessTime> m_Index ORVEX_GUARDED_BY(m_Mutex);
};
