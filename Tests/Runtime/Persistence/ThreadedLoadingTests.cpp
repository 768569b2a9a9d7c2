#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Persistence/Remapper.h"
#include "Tests/Runtime/Persistence/PersistenceTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);

// A loading thread started the engine's way, running one piece of work; joined when it goes.
class LoadingThread {
 public:
  explicit LoadingThread(std::function<void()> work) : m_Work(std::move(work)) { m_Thread.Run(&Entry, this); }
  ~LoadingThread() { Join(); }
  LoadingThread(const LoadingThread&) = delete;
  LoadingThread& operator=(const LoadingThread&) = delete;
  void Join() { m_Thread.WaitForExit(false); }

 private:
  static int Entry(void* self) {
    static_cast<LoadingThread*>(self)->m_Work();
    return 0;
  }
  std::function<void()> m_Work;
  Thread m_Thread;
};

// A one-shot signal between threads; waits end after kPatience.
class Signal {
 public:
  void Raise() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Raised = true;
    m_Changed.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Changed.wait_for(lock, kPatience, [this] { return m_Raised; });
  }

 private:
  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  bool m_Raised = false;
};

class ThreadedLoading : public testing::Test {
 protected:
  ThreadedLoading() {
    SetCurrentDirectory(m_Folder.Path());
    PersistenceTestObject::onRead = [this](PersistenceTestObject&) { ++m_Reads; };
  }
  ~ThreadedLoading() override {
    PersistenceTestObject::onRead = nullptr;
    DestroyPersistentObjects();
    m_Manager.reset();
    ClearCurrentDirectory();
  }

  // Objects with path IDs 1..count and values 100 + path ID; object n refers to object n + 1.
  void WriteChain(const std::string& name, int count) {
    std::vector<TestObjectHandle> sources;
    SerializedFileBuilder builder;
    for (int pathID = 1; pathID <= count; ++pathID)
      sources.push_back(NewTestObject(100 + pathID, name));
    for (int i = 0; i + 1 < count; ++i)
      sources[i]->m_Reference = sources[i + 1].get();
    for (int i = 0; i < count; ++i)
      builder.AddObject(i + 1, *sources[i]);
    m_Folder.WriteFile(name, builder.Build());
  }

  std::vector<int32_t> InstanceIDs(const std::string& name, int count) {
    std::vector<int32_t> ids;
    for (int pathID = 1; pathID <= count; ++pathID)
      ids.push_back(m_Manager->GetInstanceIDFromPathAndFileID(name, pathID));
    return ids;
  }

  static int CountRegistered(const std::vector<int32_t>& ids) {
    int registered = 0;
    for (int32_t id : ids)
      registered += Object::IDToPointer(id) != nullptr ? 1 : 0;
    return registered;
  }

  // Integrates with the budget until every ID is registered; the calls that integrated something, each
  // with how many, in order.
  std::vector<int> IntegrateUntilRegistered(const std::vector<int32_t>& ids, float budget) {
    std::vector<int> integratedPerCall;
    const auto deadline = Clock::now() + kPatience;
    int registered = CountRegistered(ids);
    while (registered < static_cast<int>(ids.size()) && Clock::now() < deadline) {
      m_Manager->IntegrateThreadedObjects(budget);
      const int now = CountRegistered(ids);
      if (now != registered) integratedPerCall.push_back(now - registered);
      registered = now;
      std::this_thread::yield();
    }
    return integratedPerCall;
  }

  TempFolder m_Folder;
  std::unique_ptr<PathNamePersistentManager> m_Manager = std::make_unique<PathNamePersistentManager>();
  std::atomic<int> m_Reads{0};
};

TEST_F(ThreadedLoading, ObjectsLoadedOffTheMainThreadWaitForActivation) {
  WriteChain("level.assets", 2);
  const std::vector<int32_t> ids = InstanceIDs("level.assets", 2);
  Object* loaded = nullptr;
  LoadingThread([&] { loaded = InstanceIDToObjectThreadSafe(ids[0]); }).Join();

  ASSERT_NE(nullptr, loaded);
  auto* object = static_cast<PersistenceTestObject*>(loaded);
  EXPECT_EQ(101, object->m_Value);
  EXPECT_EQ(1, object->threadedAwakes);
  EXPECT_TRUE(object->awakeModes.empty());
  EXPECT_EQ(nullptr, Object::IDToPointer(ids[0]));
  EXPECT_TRUE(m_Manager->HasQueuedObjects());
  EXPECT_TRUE(m_Manager->IsQueuedOrLoading(ids[0]));
  EXPECT_TRUE(m_Manager->IsObjectAvailable(ids[0]));
  EXPECT_EQ(loaded, m_Manager->FindQueuedObject(ids[0]));

  // The main thread takes the queued object instead of reading the file again.
  EXPECT_EQ(loaded, InstanceIDToObject(ids[0]));
  EXPECT_EQ(loaded, Object::IDToPointer(ids[0]));
  EXPECT_EQ(std::vector<int>{kAwakeAfterThreadedLoad}, object->awakeModes);
  EXPECT_EQ(1, m_Reads.load());
  EXPECT_FALSE(m_Manager->HasQueuedObjects());

  // An object already registered is handed out as it is.
  Object* again = nullptr;
  LoadingThread([&] { again = m_Manager->LoadObjectWithoutActivation(ids[0]); }).Join();
  EXPECT_EQ(loaded, again);
  EXPECT_EQ(1, m_Reads.load());
}

TEST_F(ThreadedLoading, ZeroBudgetIntegratesOneObjectPerCall) {
  WriteChain("level.assets", 4);
  const std::vector<int32_t> ids = InstanceIDs("level.assets", 4);
  LoadingThread([&] { m_Manager->LoadObjectsThreaded(ids.data(), 4, nullptr); }).Join();

  m_Manager->IntegrateThreadedObjects(1.0f);  // nobody waits for integration: not allowed
  EXPECT_EQ(0, CountRegistered(ids));

  LoadingThread waiter([&] { m_Manager->WaitUntilIntegrated(); });
  EXPECT_EQ((std::vector<int>{1, 1, 1, 1}), IntegrateUntilRegistered(ids, 0.0f));
  waiter.Join();
  for (int32_t id : ids)
    EXPECT_EQ(std::vector<int>{kAwakeAfterThreadedLoad},
              static_cast<PersistenceTestObject*>(Object::IDToPointer(id))->awakeModes);
}

// While the object at the head of the queue is still being read, nothing behind it is integrated and the
// main thread cannot activate it.
TEST_F(ThreadedLoading, AnUnfinishedHeadStallsIntegration) {
  WriteChain("level.assets", 2);
  const std::vector<int32_t> ids = InstanceIDs("level.assets", 2);
  Signal inside;
  Signal release;
  PersistenceTestObject::onRead = [&](PersistenceTestObject& object) {
    if (object.m_Value != 101) return;
    InstanceIDToObjectThreadSafe(object.m_Reference.GetInstanceID());  // queued behind, finished first
    inside.Raise();
    release.Wait();
  };
  LoadingThread loader([&] { m_Manager->LoadObjectWithoutActivation(ids[0]); });
  ASSERT_TRUE(inside.Wait());
  LoadingThread waiter([&] { m_Manager->WaitUntilIntegrated(); });

  LogCapture log;
  const auto deadline = Clock::now() + kPatience;
  while (!log.Contains("Stalling Integration because ThreadAwake for object is not completed") &&
         Clock::now() < deadline)
    m_Manager->IntegrateThreadedObjects(1.0f);
  EXPECT_TRUE(log.Contains("Stalling Integration because ThreadAwake for object is not completed"));
  EXPECT_EQ(0, CountRegistered(ids));
  EXPECT_EQ(nullptr, m_Manager->ActivateThreadLoadedObject(ids[0]));
  EXPECT_TRUE(log.Contains(
      "Internal thread activation error. Activating object that has not been fully thread loaded."));

  release.Raise();
  loader.Join();
  IntegrateUntilRegistered(ids, 1.0f);
  waiter.Join();
  EXPECT_EQ(2, CountRegistered(ids));
}

TEST_F(ThreadedLoading, BatchLoadsSkipWhatIsLoadedOrQueued) {
  WriteChain("level.assets", 3);
  const std::vector<int32_t> ids = InstanceIDs("level.assets", 3);
  ASSERT_NE(nullptr, InstanceIDToObject(ids[0]));                                 // registered
  LoadingThread([&] { m_Manager->LoadObjectWithoutActivation(ids[1]); }).Join();  // queued
  ASSERT_EQ(2, m_Reads.load());

  std::atomic<float> reported{-1.0f};
  LoadProgress progress;
  progress.progressOut = &reported;
  progress.fraction = 0.5f;
  progress.total = 5.0f;
  const std::vector<int32_t> request = {ids[0], ids[1], ids[2], 0, 999998};
  LoadingThread([&] { m_Manager->LoadObjectsThreaded(request.data(), 5, &progress); }).Join();
  EXPECT_EQ(3, m_Reads.load());  // only the third object was read
  EXPECT_EQ(5.0f, progress.done);
  EXPECT_FLOAT_EQ(0.5f, reported);

  LoadProgress empty;
  empty.progressOut = &reported;
  empty.Step();
  EXPECT_EQ(1.0f, reported);
  EXPECT_EQ(0.0f, empty.done);

  m_Manager->IntegrateAllThreadedObjects();
  EXPECT_EQ(3, CountRegistered(ids));
  EXPECT_FALSE(m_Manager->HasQueuedObjects());
  EXPECT_EQ(std::vector<int>{kAwakeAfterThreadedLoad},
            static_cast<PersistenceTestObject*>(Object::IDToPointer(ids[2]))->awakeModes);
}

TEST_F(ThreadedLoading, WholeFileWithPreallocatedIDs) {
  WriteChain("bundle.assets", 10);
  m_Manager->RaiseInstanceIDFloor();
  ASSERT_EQ(10000, m_Manager->GetRemapper().GetHighestInstanceID());
  std::vector<int32_t> pathIDs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<int32_t> ids(10, 0);
  int result = -1;
  LoadingThread([&] {
    result =
        m_Manager->LoadFileCompletelyThreaded("bundle.assets", pathIDs.data(), ids.data(), 10, true, nullptr);
  }).Join();
  EXPECT_EQ(0, result);
  EXPECT_EQ(10008, ids[2]);
  EXPECT_EQ(10022, m_Manager->GetRemapper().GetHighestInstanceID());
  EXPECT_FALSE(m_Manager->GetRemapper().HasPreallocatedRange());
  SerializedIdentifier place;
  EXPECT_FALSE(m_Manager->GetRemapper().InstanceIDToSerializedIdentifier(10008, place));

  m_Manager->IntegrateAllThreadedObjects();
  auto* first = static_cast<PersistenceTestObject*>(Object::IDToPointer(10004));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(101, first->m_Value);
  EXPECT_FALSE(first->IsPersistent());
  EXPECT_EQ(10006, first->m_Reference.GetInstanceID());  // references inside the file took computed IDs
  EXPECT_EQ(10, CountRegistered(ids));
}

TEST_F(ThreadedLoading, PreallocationThatWouldOverflowFallsBackToOrdinaryIDs) {
  std::vector<TestObjectHandle> sources;
  SerializedFileBuilder builder;
  sources.push_back(NewTestObject(1, "low"));
  sources.push_back(NewTestObject(2, "high"));
  builder.AddObject(1, *sources[0]);
  builder.AddObject(INT32_MAX, *sources[1]);
  m_Folder.WriteFile("huge.assets", builder.Build());
  std::vector<int32_t> pathIDs = {1, INT32_MAX};
  std::vector<int32_t> ids(2, 0);
  LoadingThread([&] {
    m_Manager->LoadFileCompletelyThreaded("huge.assets", pathIDs.data(), ids.data(), 2, true, nullptr);
  }).Join();
  EXPECT_EQ((std::vector<int32_t>{2, 4}), ids);
  m_Manager->IntegrateAllThreadedObjects();
  ASSERT_EQ(2, CountRegistered(ids));
  EXPECT_TRUE(Object::IDToPointer(4)->IsPersistent());
}

TEST_F(ThreadedLoading, WholeFileListsItsObjectsAndCountsProgress) {
  WriteChain("all.assets", 6);
  LoadProgress progress;
  progress.total = 2.0f;
  int result = -1;
  int missing = -1;
  LoadingThread([&] {
    result = m_Manager->LoadFileCompletelyThreaded("all.assets", nullptr, nullptr, -1, false, &progress);
    missing = m_Manager->LoadFileCompletelyThreaded("missing.assets", nullptr, nullptr, -1, false, &progress);
  }).Join();
  EXPECT_EQ(0, result);
  EXPECT_EQ(1, missing);
  EXPECT_EQ(8.0f, progress.total);
  EXPECT_EQ(6.0f, progress.done);
  EXPECT_EQ(6, m_Reads.load());

  // Filled on the loading thread, freed on this one: not under a thread's temporary label.
  AwakeFromLoadQueue queue(kMemDynamicArray);
  LoadingThread([&] { m_Manager->ExtractAwakeFromLoadQueue(queue); }).Join();
  EXPECT_FALSE(m_Manager->HasQueuedObjects());
  EXPECT_EQ(6u, queue.GetBucket(AwakeFromLoadQueue::kAssetsBucket).size());
  queue.RegisterObjectsInInstanceIDMap();
  PersistentManager::AwakeQueuedObjects(queue);
  const std::vector<int32_t> ids = InstanceIDs("all.assets", 6);
  EXPECT_EQ(6, CountRegistered(ids));
  EXPECT_EQ(std::vector<int>{kAwakeAfterThreadedLoad},
            static_cast<PersistenceTestObject*>(Object::IDToPointer(ids[5]))->awakeModes);
}

// An object asks, while it is read, for the one read just before it in the same whole-file load: it gets
// that object, which is not read a second time.
TEST_F(ThreadedLoading, WholeFileLoadHandsOutItsEarlierObjects) {
  WriteChain("all.assets", 3);
  const std::vector<int32_t> ids = InstanceIDs("all.assets", 3);
  std::vector<Object*> previous;
  PersistenceTestObject::onRead = [&](PersistenceTestObject& object) {
    ++m_Reads;
    const int index = object.m_Value - 101;
    if (index > 0) previous.push_back(InstanceIDToObjectThreadSafe(ids[index - 1]));
  };
  LoadingThread([&] {
    m_Manager->LoadFileCompletelyThreaded("all.assets", nullptr, nullptr, -1, false, nullptr);
  }).Join();
  EXPECT_EQ(3, m_Reads.load());

  m_Manager->IntegrateAllThreadedObjects();
  ASSERT_EQ(3, CountRegistered(ids));
  EXPECT_EQ((std::vector<Object*>{Object::IDToPointer(ids[0]), Object::IDToPointer(ids[1])}), previous);
}

// The loading thread fills the queue while the main thread integrates within a budget.
TEST_F(ThreadedLoading, LoaderAndMainThreadTogether) {
  constexpr int kCount = 300;
  WriteChain("big.assets", kCount);
  std::atomic<bool> loaded{false};
  LoadingThread loader([&] {
    m_Manager->LoadFileCompletelyThreaded("big.assets", nullptr, nullptr, -1, false, nullptr);
    loaded.store(true);
    m_Manager->WaitUntilIntegrated();
  });
  const auto deadline = Clock::now() + kPatience;
  while (!loaded.load() && Clock::now() < deadline)
    m_Manager->IntegrateThreadedObjects(0.001f);
  const std::vector<int32_t> ids = InstanceIDs("big.assets", kCount);
  IntegrateUntilRegistered(ids, 0.001f);
  loader.Join();
  ASSERT_EQ(kCount, CountRegistered(ids));
  auto* last = static_cast<PersistenceTestObject*>(InstanceIDToObject(ids.back()));
  EXPECT_EQ(100 + kCount, last->m_Value);
  EXPECT_EQ(kCount, m_Reads.load());
}

}  // namespace
