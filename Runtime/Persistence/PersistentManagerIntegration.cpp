// Threaded loading: objects read on a loading thread wait in the integration queue until the main thread
// registers and wakes them.
#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Persistence/Internal/ActiveFile.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/Remapper.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

constexpr double kIntegrationPollSeconds = 0.1;

void StepProgress(LoadProgress* progress) {
  if (progress != nullptr) progress->Step();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The queue

PersistentManager::IntegrationQueue::iterator PersistentManager::QueueIntegrationRecord(int32_t instanceID) {
  Mutex::AutoLock lock(m_IntegrationMutex);
  return QueueIntegrationRecordLocked(instanceID);
}

PersistentManager::IntegrationQueue::iterator PersistentManager::QueueIntegrationRecordLocked(
    int32_t instanceID) {
  auto record =
      m_IntegrationQueue.insert(m_IntegrationQueue.end(), IntegrationRecord{instanceID, nullptr, false});
  m_IntegrationIndex.Set(instanceID, record);
  return record;
}

// The main thread reads the record under the same lock, so the object is complete when it sees the flag.
void PersistentManager::CompleteIntegrationRecord(IntegrationQueue::iterator record, Object* object) {
  Mutex::AutoLock lock(m_IntegrationMutex);
  record->object = object;
  record->completed = true;
}

void PersistentManager::CompleteFilledRecordLocked() {
  if (!m_FilledRecord.pending) return;
  m_FilledRecord.record->object = m_FilledRecord.object;
  m_FilledRecord.record->completed = true;
  m_FilledRecord = FilledRecord{};
}

bool PersistentManager::QueueNextIntegrationRecord(int32_t instanceID, IntegrationQueue::iterator& record) {
  Mutex::AutoLock lock(m_IntegrationMutex);
  CompleteFilledRecordLocked();
  if (m_LoadingInstanceIDs.count(instanceID) != 0) return false;
  record = QueueIntegrationRecordLocked(instanceID);
  return true;
}

void PersistentManager::CompleteFilledRecord() {
  Mutex::AutoLock lock(m_IntegrationMutex);
  CompleteFilledRecordLocked();
}

void PersistentManager::EndThreadedRun() {
  Mutex::AutoLock lock(m_IntegrationMutex);
  CompleteFilledRecordLocked();
  m_LoadingInstanceIDs.clear();
}

// The caller holds the integration lock. An index entry that a newer record of the same ID has taken over
// stays with that record.
void PersistentManager::EraseIntegrationRecord(IntegrationQueue::iterator record) {
  const IntegrationQueue::iterator* entry = m_IntegrationIndex.Find(record->instanceID);
  if (entry != nullptr && *entry == record) m_IntegrationIndex.Erase(record->instanceID);
  m_IntegrationQueue.erase(record);
}

// An object of the same ID that reached the map first (read again on the main thread meanwhile) wins; the
// late copy was never registered and is freed instead of being woken.
Object* PersistentManager::FinishIntegration(const IntegrationRecord& record) {
  Object* object = record.object;
  Object* registered = nullptr;
  if (object != nullptr) {
    Object::LockObjectRegistry();
    registered = Object::IDToPointer(record.instanceID);
    if (registered == nullptr) object->InsertIntoInstanceIDMap();
    Object::UnlockObjectRegistry();
  }
  if (registered != nullptr && registered != object) {
    object->DestructAndFree();
    m_IntegrationMutex.Unlock();
    return registered;
  }
  m_IntegrationMutex.Unlock();
  if (object != nullptr) AwakeFromLoadObject(*object, kAwakeAfterThreadedLoad);
  return object;
}

bool PersistentManager::HasQueuedObjects() {
  Mutex::AutoLock lock(m_IntegrationMutex);
  return !m_IntegrationQueue.empty();
}

bool PersistentManager::IsQueuedOrLoading(int32_t instanceID) {
  Mutex::AutoLock lock(m_IntegrationMutex);
  return m_IntegrationIndex.Contains(instanceID) || m_LoadingInstanceIDs.count(instanceID) != 0;
}

Object* PersistentManager::FindQueuedObject(int32_t instanceID) {
  Mutex::AutoLock lock(m_IntegrationMutex);
  const IntegrationQueue::iterator* entry = m_IntegrationIndex.Find(instanceID);
  return entry != nullptr ? (*entry)->object : nullptr;
}

bool PersistentManager::IsLoadingInstanceID(int32_t instanceID) {
  Mutex::AutoLock lock(m_IntegrationMutex);
  return m_LoadingInstanceIDs.count(instanceID) != 0;
}

void PersistentManager::DropQueuedAndLoaded(int32_t* instanceIDs, int count) {
  {
    Mutex::AutoLock lock(m_IntegrationMutex);
    for (int i = 0; i < count; ++i) {
      if (m_IntegrationIndex.Contains(instanceIDs[i])) instanceIDs[i] = 0;
    }
  }
  Object::LockObjectRegistry();
  Object::ExcludeLoadedInstanceIDs(instanceIDs, count);
  Object::UnlockObjectRegistry();
}

// ---------------------------------------------------------------------------------------------------
// Loading thread

void PersistentManager::ReadObjectThreaded(SerializedFile& file, int32_t fileIndex, int32_t pathID,
                                           int32_t instanceID, bool isPersistent, LoadProgress* progress) {
  IntegrationQueue::iterator record;
  if (!QueueNextIntegrationRecord(instanceID, record)) {
    StepProgress(progress);
    return;
  }
  PersistenceInternal::ActiveFile active(m_ActiveFileStack, fileIndex);
  Object* object = nullptr;
  file.ReadObject(pathID, instanceID, kCreateObjectFromLoadingThread, isPersistent, nullptr, object);
  StepProgress(progress);
  if (object != nullptr) object->AwakeFromLoadThreaded();
  m_FilledRecord = FilledRecord{record, object, true};
}

Object* PersistentManager::LoadObjectWithoutActivation(int32_t instanceID) {
  Mutex::AutoLock lock(m_LoadingMutex);
  if (Object* queued = FindQueuedObject(instanceID)) return queued;
  // The main thread may have loaded it while this thread waited for the lock.
  if (Object* registered = InstanceIDToObjectLocked(instanceID)) return registered;
  SerializedIdentifier place;
  if (!m_Remapper->InstanceIDToSerializedIdentifier(instanceID, place)) return nullptr;
  SerializedFile* file = GetStream(place.serializedFileIndex);
  if (file == nullptr) return nullptr;

  PersistenceInternal::ActiveFile active(m_ActiveFileStack, place.serializedFileIndex);
  const IntegrationQueue::iterator record = QueueIntegrationRecord(instanceID);
  {
    Mutex::AutoLock integrationLock(m_IntegrationMutex);
    m_LoadingInstanceIDs.insert(instanceID);
  }
  Object* object = nullptr;
  file->ReadObject(place.pathID, instanceID, kCreateObjectFromLoadingThread,
                   !m_Remapper->IsPreallocatedID(instanceID), nullptr, object);
  if (object != nullptr) object->AwakeFromLoadThreaded();
  CompleteIntegrationRecord(record, object);
  return object;
}

void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, int count, LoadProgress* progress) {
  if (count <= 0) return;
  Mutex::AutoLock lock(m_LoadingMutex);
  std::vector<int32_t> toLoad(instanceIDs, instanceIDs + count);
  DropQueuedAndLoaded(toLoad.data(), count);
  for (int32_t instanceID : toLoad) {
    SerializedIdentifier place;
    SerializedFile* file = nullptr;
    if (instanceID != 0 && !IsLoadingInstanceID(instanceID) &&
        m_Remapper->InstanceIDToSerializedIdentifier(instanceID, place))
      file = GetStream(place.serializedFileIndex);
    if (file == nullptr) {
      StepProgress(progress);
      continue;
    }
    ReadObjectThreaded(*file, place.serializedFileIndex, place.pathID, instanceID, true, progress);
    // The next object may first need a file opened: this one must not wait for that to be integrated.
    CompleteFilledRecord();
  }
  EndThreadedRun();
}

int PersistentManager::LoadFileCompletelyThreaded(const std::string& pathName, const int32_t* pathIDs,
                                                  int32_t* instanceIDs, int count, bool preallocate,
                                                  LoadProgress* progress) {
  Mutex::AutoLock lock(m_LoadingMutex);
  const int32_t fileIndex = InsertPathName(pathName, true);
  if (fileIndex == -1) return 1;
  SerializedFile* file = GetStream(fileIndex);
  if (file == nullptr) return 1;

  std::vector<int32_t> allPathIDs;
  std::vector<int32_t> allInstanceIDs;
  if (count == -1) {
    file->GetAllFileIDs(allPathIDs);
    count = static_cast<int>(allPathIDs.size());
    if (progress != nullptr) progress->total += static_cast<float>(count);
    allInstanceIDs.assign(allPathIDs.size(), 0);
    pathIDs = allPathIDs.data();
    instanceIDs = allInstanceIDs.data();
  }
  if (count <= 0) return 0;

  // A range that would run past the largest ID, or that the file's objects cannot need, is refused: the
  // objects then take ordinary IDs.
  bool preallocated = false;
  if (preallocate) {
    const int32_t maxPathID = std::max(0, *std::max_element(pathIDs, pathIDs + count));
    preallocated = m_Remapper->PreallocateIDs(fileIndex, maxPathID, file->GetObjects().size());
  }
  for (int i = 0; i < count; ++i)
    instanceIDs[i] = m_Remapper->GetOrCreateInstanceID(SerializedIdentifier{fileIndex, pathIDs[i]});
  DropQueuedAndLoaded(instanceIDs, count);

  for (int i = 0; i < count; ++i) {
    const int32_t instanceID = instanceIDs[i];
    if (instanceID == 0) {
      StepProgress(progress);
      continue;
    }
    ReadObjectThreaded(*file, fileIndex, pathIDs[i], instanceID, !m_Remapper->IsPreallocatedID(instanceID),
                       progress);
  }
  EndThreadedRun();
  if (preallocated) m_Remapper->ClearPreallocatedIDs();
  return 0;
}

void PersistentManager::WaitUntilIntegrated() {
  {
    Mutex::AutoLock lock(m_IntegrationMutex);
    m_AllowIntegration.store(true, std::memory_order_relaxed);
  }
  while (HasQueuedObjects())
    Thread::Sleep(kIntegrationPollSeconds);
  Mutex::AutoLock lock(m_IntegrationMutex);
  m_AllowIntegration.store(false, std::memory_order_relaxed);
}

// Takes the loading lock as well: a record that a loader is still filling must not be taken from it.
void PersistentManager::ExtractAwakeFromLoadQueue(AwakeFromLoadQueue& queue) {
  Mutex::AutoLock loadingLock(m_LoadingMutex);
  Mutex::AutoLock lock(m_IntegrationMutex);
  queue.Reserve(m_IntegrationQueue.size());
  for (const IntegrationRecord& record : m_IntegrationQueue) {
    if (record.object != nullptr) queue.Add(*record.object);
  }
  m_IntegrationIndex.Clear();
  m_IntegrationQueue.clear();
}

// ---------------------------------------------------------------------------------------------------
// Main thread

// Never waits for the integration lock: a frame goes on when a loader holds it.
void PersistentManager::IntegrateThreadedObjects(float timeBudgetSeconds) {
  if (!m_AllowIntegration.load(std::memory_order_relaxed) || !m_IntegrationMutex.TryLock()) return;
  if (m_IntegrationQueue.empty() || !m_AllowIntegration.load(std::memory_order_relaxed)) {
    m_IntegrationMutex.Unlock();
    return;
  }
  const double start = GetTimeSinceStartup();
  for (;;) {
    const IntegrationRecord record = m_IntegrationQueue.front();
    if (!record.completed) {
      ErrorString("Stalling Integration because ThreadAwake for object is not completed");
      m_IntegrationMutex.Unlock();
      return;
    }
    EraseIntegrationRecord(m_IntegrationQueue.begin());
    FinishIntegration(record);
    if (!m_AllowIntegration.load(std::memory_order_relaxed) || !m_IntegrationMutex.TryLock()) return;
    if (m_IntegrationQueue.empty() || GetTimeSinceStartup() - start > timeBudgetSeconds) {
      m_IntegrationMutex.Unlock();
      return;
    }
  }
}

Object* PersistentManager::ActivateThreadLoadedObject(int32_t instanceID) {
  m_IntegrationMutex.Lock();
  const IntegrationQueue::iterator* entry = m_IntegrationIndex.Find(instanceID);
  if (entry == nullptr) {
    m_IntegrationMutex.Unlock();
    return nullptr;
  }
  const IntegrationQueue::iterator record = *entry;
  if (!record->completed) {
    ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
    m_IntegrationMutex.Unlock();
    return nullptr;
  }
  const IntegrationRecord copy = *record;
  EraseIntegrationRecord(record);
  return FinishIntegration(copy);
}

void PersistentManager::IntegrateAllThreadedObjects() {
  AwakeFromLoadQueue queue(kMemTempAlloc);
  ExtractAwakeFromLoadQueue(queue);
  queue.RegisterObjectsInInstanceIDMap();
  AwakeQueuedObjects(queue);
}

void PersistentManager::AwakeQueuedObjects(AwakeFromLoadQueue& queue) {
  queue.CheckConsistency();
  queue.AwakeFromLoadSortedByID(kAwakeAfterThreadedLoad);
}
