#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/IntegerKeyMap.h"
#include "Runtime/Core/Utilities/MemoryPool.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Persistence/PoolAllocator.h"

class AwakeFromLoadQueue;
class Object;
class Remapper;
class SerializedFile;

// Progress of a threaded load, owned by the caller. Each object processed is one step.
struct LoadProgress {
  // Receives done x fraction / total (1 when total is 0); another thread may read it meanwhile.
  std::atomic<float>* progressOut = nullptr;
  float fraction = 1.0f;  // this load's share of the caller's whole progress
  float total = 0.0f;     // objects expected
  float done = 0.0f;      // objects processed

  void Step();
};

// The one place through which engine objects come out of serialized files. It numbers the files it knows
// (a file index keys every (file, path ID) pair that the remapper maps to an instance ID), opens a file
// the first time one of its objects is needed, reads single objects on demand, translates the file-local
// references inside a file, loads and unloads whole streams, and closes files nothing holds on to.
// Objects can also be read on a loading thread into an integration queue that the main thread drains.
//
// The mapping between path names and file indices belongs to a subclass (PathNamePersistentManager in the
// player). Locks, always taken in this order: the loading lock (every use of the file table, the
// translation maps, the active-file stack and the remapper), the integration lock (the integration queue),
// then the object-registry lock. The stream-path lock is taken last and alone.
class PersistentManager : public PersistentManagerInterface {
 public:
  // Built-in resource files are opened with kBuiltinResourcesFile; compared ignoring ASCII case.
  static constexpr const char* kBuiltinResourcePathNames[] = {
      "library/orvex default resources", "library/orvex_web_old", "library/orvex editor resources"};
  static constexpr const char* kResourceImageExtensions[] = {"resG", "res", "resS"};
  static constexpr size_t kCacheBlockSize = 7168;

  // Becomes the process-wide manager, also for the object core.
  explicit PersistentManager(int cacheBlockCount);
  ~PersistentManager() override;

  // The file index of a path name; with create a new index is made for an unknown name (the
  // implementation calls AddStream once for it), else -1.
  virtual int32_t InsertPathName(const std::string& pathName, bool create) = 0;
  // The path name of a file index; empty when there is none.
  virtual std::string PathIDToPathName(int32_t fileIndex) = 0;

  // The loading lock, held by callers across a sequence of calls.
  void Lock() ORVEX_ACQUIRE(m_LoadingMutex) { m_LoadingMutex.Lock(); }
  void Unlock() ORVEX_RELEASE(m_LoadingMutex) { m_LoadingMutex.Unlock(); }

  // File table; callers hold the loading lock.
  void AddStream();
  // The open file of an index, opening it first when needed; null when it cannot be opened (the next
  // request tries again).
  SerializedFile* GetStream(int32_t fileIndex);
  void CleanupStream(int32_t fileIndex);
  void PostLoadStream(int32_t fileIndex);
  SerializedFile* GetSerializedFileForPath(const std::string& pathName);
  size_t GetStreamCount() const { return m_Files.size(); }
  // The translation maps of a file: global file index <-> file ID inside that file.
  int32_t GlobalToLocalFileID(int32_t fileIndex, int32_t globalIndex) const;
  int32_t LocalToGlobalFileIndex(int32_t fileIndex, int32_t fileID) const;

  // Path names.
  void SetPathRemap(const std::string& pathName, const std::string& absolutePath);
  std::string RemapToAbsolutePath(const std::string& pathName) const;
  static bool IsBuiltinResourcesFile(const std::string& pathName);

  // Streams.
  bool LoadExternalStream(const std::string& pathName, const std::string& absolutePath);
  // The file's bytes lie in blocks of SerializedFile::kMemoryBlockSize, from fileOffset on.
  bool LoadStreamFromMemory(const std::string& pathName, uint8_t** blocks, uint32_t fileOffset,
                            size_t dataSize);
  void UnloadStream(const std::string& pathName);
  void UnloadUnusedStreams();
  bool IsStreamLoaded(const std::string& pathName);
  bool IsStreamPathLoaded(const std::string& pathName);

  // Objects.
  Object* LoadObject(int32_t instanceID) override;
  bool ReloadFromDisk(Object* object);
  void MakeObjectUnpersistent(int32_t instanceID, int mode) override;
  bool IsObjectAvailable(int32_t instanceID) override;
  int32_t GetInstanceIDFromPathAndFileID(const std::string& pathName, int32_t pathID);
  int GetClassIDFromPathAndFileID(const std::string& pathName, int32_t pathID);
  bool RemoveInstanceIDsOfPath(const std::string& pathName);
  void GetLoadedInstanceIDsAtPath(const std::string& pathName, std::set<int32_t>& instanceIDs);
  // Once the start-up managers are loaded: later persistent IDs are 10002 and up, runtime IDs -10002 and
  // down.
  void RaiseInstanceIDFloor();
  Remapper& GetRemapper() { return *m_Remapper; }

  // Reference translation, inside a read or write of an object (the caller holds the loading lock and a
  // file is active). Without an active file references translate to null. They take the (recursive)
  // loading lock themselves too, so that a caller on another thread waits instead of racing the reader.
  void SerializedIdentifierToInstanceID(int32_t fileIndex, const LocalSerializedObjectIdentifier& identifier,
                                        int32_t& instanceID) override;
  void LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier,
                                   int32_t& instanceID) override;
  void InstanceIDToSerializedIdentifier(int32_t instanceID,
                                        LocalSerializedObjectIdentifier& identifier) override;

  // Threaded loading, on the loading thread (or any thread).
  Object* LoadObjectWithoutActivation(int32_t instanceID) override;
  void LoadObjectsThreaded(const int32_t* instanceIDs, int count, LoadProgress* progress);
  // Reads objects of one file into the queue; count -1 reads every object. With preallocate the
  // objects get computed IDs and are not persistent. 0 on success, 1 when the file cannot be opened.
  int LoadFileCompletelyThreaded(const std::string& pathName, const int32_t* pathIDs, int32_t* instanceIDs,
                                 int count, bool preallocate, LoadProgress* progress);
  // Lets the main thread integrate and waits until it has taken every queued object.
  void WaitUntilIntegrated();
  // Moves every queued object into queue and empties the integration queue.
  void ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue);
  bool HasQueuedObjects();
  bool IsQueuedOrLoading(int32_t instanceID);
  Object* FindQueuedObject(int32_t instanceID);

  // Integration, on the main thread.
  // Takes and drops the integration lock per object with a try-lock loop the lock analysis cannot follow.
  void IntegrateThreadedObjects(float timeBudgetSeconds) ORVEX_NO_THREAD_SAFETY_ANALYSIS;
  void IntegrateAllThreadedObjects();
  Object* ActivateThreadLoadedObject(int32_t instanceID);
  static void AwakeQueuedObjects(AwakeFromLoadQueue& queue);

 private:
  // One object read on the loading thread, waiting for the main thread.
  struct IntegrationRecord {
    int32_t instanceID = 0;
    Object* object = nullptr;
    bool completed = false;
  };
  using RecordAllocator = PersistenceInternal::PoolAllocator<IntegrationRecord>;
  using IntegrationQueue = std::list<IntegrationRecord, RecordAllocator>;
  // Searched only by ID: a hash table, where a tree's node allocation and rebalance cost a quarter of the
  // loading thread's time on whole-file loads.
  using IntegrationIndex = IntegerKeyMap<int32_t, IntegrationQueue::iterator>;
  // A sorted array of (key, value) pairs.
  using FileIDMap = std::vector<std::pair<int32_t, int32_t>>;

  SerializedFile* OpenStream(int32_t fileIndex);
  void DestroyStream(int32_t fileIndex);
  // Closes a file that may be opened again on demand, keeping what was destroyed in it.
  void CloseStream(int32_t fileIndex);
  // Before a stream is loaded anew into the slot.
  void ReplaceStream(int32_t fileIndex);
  void ClearTranslationMaps(int32_t fileIndex);
  int32_t FindPathIndex(const std::string& pathName);
  void ReleaseResourceImages(SerializedFile& file);
  static void SetFileIDMapping(FileIDMap& map, int32_t key, int32_t value);
  static bool FindFileIDMapping(const FileIDMap& map, int32_t key, int32_t& value);

  IntegrationQueue::iterator QueueIntegrationRecord(int32_t instanceID);
  IntegrationQueue::iterator QueueIntegrationRecordLocked(int32_t instanceID)
      ORVEX_REQUIRES(m_IntegrationMutex);
  void CompleteIntegrationRecord(IntegrationQueue::iterator record, Object* object);
  void CompleteFilledRecord() ORVEX_REQUIRES(m_LoadingMutex);
  void CompleteFilledRecordLocked() ORVEX_REQUIRES(m_LoadingMutex, m_IntegrationMutex);
  // Queues the record of the next object a run reads, under the lock that also marks the last object read
  // complete. False, queueing nothing, when a load on demand is already reading that ID.
  bool QueueNextIntegrationRecord(int32_t instanceID, IntegrationQueue::iterator& record)
      ORVEX_REQUIRES(m_LoadingMutex);
  // Ends a run of reads: marks its last object complete and forgets the IDs loaded on demand meanwhile.
  void EndThreadedRun() ORVEX_REQUIRES(m_LoadingMutex);
  void EraseIntegrationRecord(IntegrationQueue::iterator record);
  // Entered holding the integration lock; releases it. The object now registered under the record's ID.
  Object* FinishIntegration(const IntegrationRecord& record) ORVEX_RELEASE(m_IntegrationMutex);
  void DropQueuedAndLoaded(int32_t* instanceIDs, int count);
  bool IsLoadingInstanceID(int32_t instanceID);
  // Reads one object of a run into a new queue record on the loading thread; skips an ID that a load on
  // demand is reading. The record is marked complete when the run queues its next one or ends.
  void ReadObjectThreaded(SerializedFile& file, int32_t fileIndex, int32_t pathID, int32_t instanceID,
                          bool isPersistent, LoadProgress* progress) ORVEX_REQUIRES(m_LoadingMutex);

  std::vector<SerializedFile*> m_Files;  // owned; null while not open
  std::vector<FileIDMap> m_GlobalToLocal;
  std::vector<FileIDMap> m_LocalToGlobal;
  // Per file, the path IDs destroyed in it when it was last closed: a file opened again on demand is the
  // same file, and what was destroyed in it stays destroyed. A stream loaded anew starts afresh.
  std::vector<std::vector<int32_t>> m_DestroyedWhileOpen;
  Remapper* m_Remapper;
  std::vector<std::pair<std::string, std::string>> m_PathRemap;  // ordered by ASCII case-insensitive name
  int m_CacheBlockCount;
  std::vector<int32_t> m_ActiveFileStack;
  Mutex m_LoadingMutex;
  Mutex m_IntegrationMutex;
  Mutex m_StreamPathsMutex;
  std::set<std::string> m_LoadedStreamPaths ORVEX_GUARDED_BY(m_StreamPathsMutex);

  // Written under the integration lock; read without it as a hint.
  std::atomic<bool> m_AllowIntegration{false};
  MemoryPool m_RecordPool;
  IntegrationQueue m_IntegrationQueue;
  IntegrationIndex m_IntegrationIndex;
  std::set<int32_t> m_LoadingInstanceIDs;
  // The object a run read last, whose record is not marked complete yet. A loader takes the integration
  // lock once per object: marking one object complete and queueing the next share it. Between the two
  // the loading thread runs no engine code, so no read on it can ask for the object meanwhile.
  struct FilledRecord {
    IntegrationQueue::iterator record;
    Object* object = nullptr;
    bool pending = false;
  };
  FilledRecord m_FilledRecord ORVEX_GUARDED_BY(m_LoadingMutex);
};

// The process-wide manager; null before it is created and after CleanupPersistentManager.
PersistentManager* GetPersistentManager();
// Destroys the process-wide manager. Called once at shut-down, after the job scheduler is gone.
void CleanupPersistentManager();
