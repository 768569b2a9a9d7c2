// The preload manager's queue, loading thread and main-thread steps, with operations that record what ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

namespace {

// What ran where: "load:<name>" on the loading thread, "integrate:<name>" and "done:<name>" on the main one.
struct Journal {
  std::mutex mutex;
  std::vector<std::string> entries;
  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(mutex);
    entries.push_back(entry);
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::move(entries);
  }
};
Journal g_Journal;

class RecordingOperation final : public PreloadManagerOperation {
 public:
  RecordingOperation(std::string name, int priority, bool integrate, int loadMilliseconds)
      : m_Name(std::move(name)), m_Integrate(integrate), m_LoadMilliseconds(loadMilliseconds) {
    SetPriority(priority);
  }
  void RunOnLoadingThread() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(m_LoadMilliseconds));
    g_Journal.Add("load:" + m_Name);
    if (!m_Integrate) Finish();
  }
  void IntegrateOnMainThread() override {
    g_Journal.Add("integrate:" + m_Name);
    Finish();
  }
  bool NeedsMainThreadIntegration() override { return m_Integrate; }
  const std::string& Name() const { return m_Name; }

 private:
  void Finish() {
    SetProgress(1.0f);
    MarkDone();
  }
  std::string m_Name;
  bool m_Integrate;
  int m_LoadMilliseconds;
};

void RecordDone(Object*, void* userData) {
  g_Journal.Add("done:" + static_cast<RecordingOperation*>(userData)->Name());
}
void RecordCleanup(void* userData) {
  g_Journal.Add("cleanup:" + static_cast<RecordingOperation*>(userData)->Name());
}

class PreloadManagerTest : public testing::Test {
 protected:
  PreloadManagerTest() : m_Waiter(ProduceForTest(ClassID::Material)) { g_Journal.Take(); }
  ~PreloadManagerTest() override {
    ReleasePreloadManager();
    for (RecordingOperation* operation : m_Operations)
      operation->Release();
  }

  RecordingOperation* Queue(const std::string& name, int priority, bool integrate, int loadMilliseconds = 0) {
    auto* operation = new RecordingOperation(name, priority, integrate, loadMilliseconds);
    operation->SetCompletionCallback(&RecordDone, m_Waiter.get(), operation, &RecordCleanup);
    m_Operations.push_back(operation);
    GetPreloadManager().AddOperation(operation);
    return operation;
  }

  ObjectHandle m_Waiter;
  std::vector<RecordingOperation*> m_Operations;
};

TEST_F(PreloadManagerTest, OperationsRunByPriorityThenInQueueOrderAndCompleteOnTheMainThread) {
  Queue("first", 0, false);
  Queue("second", 0, true);
  Queue("urgent", 5, false);
  GetPreloadManager().WaitForAllOperations();
  for (RecordingOperation* operation : m_Operations) {
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    EXPECT_EQ(1, operation->GetRefCount());  // the manager let go of its reference
  }
  std::vector<std::string> journal = g_Journal.Take();
  // Loading runs ahead of delivery; within each kind the order is fixed.
  std::vector<std::string> loads, completions;
  for (const std::string& entry : journal) {
    if (entry.rfind("load:", 0) == 0) loads.push_back(entry);
    if (entry.rfind("done:", 0) == 0 || entry.rfind("cleanup:", 0) == 0) completions.push_back(entry);
  }
  EXPECT_EQ((std::vector<std::string>{"load:urgent", "load:first", "load:second"}), loads);
  EXPECT_EQ((std::vector<std::string>{"done:urgent", "cleanup:urgent", "done:first", "cleanup:first",
                                      "done:second", "cleanup:second"}),
            completions);
  const auto at = [&](const char* entry) {
    return std::find(journal.begin(), journal.end(), entry) - journal.begin();
  };
  EXPECT_LT(at("load:second"), at("integrate:second"));
  EXPECT_LT(at("integrate:second"), at("done:second"));
}

TEST_F(PreloadManagerTest, LockingLoadingKeepsTheThreadOutAndStoppingClearsWhatNeverRan) {
  PreloadManager& manager = GetPreloadManager();
  manager.LockLoading();
  Queue("held", 0, false, 100);
  manager.StepMainThread(false);  // starts the thread, which takes "held" and waits for the lock
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(g_Journal.Take().empty());  // kept out
  Queue("never", 0, false);
  manager.UnlockLoading();
  manager.Stop();
  // The operation the thread had taken finishes; the one still queued is released with only its cleanup.
  EXPECT_TRUE(m_Operations[0]->IsDone());
  EXPECT_FALSE(m_Operations[1]->IsDone());
  const std::vector<std::string> journal = g_Journal.Take();
  EXPECT_EQ((std::vector<std::string>{"load:held", "done:held", "cleanup:held", "cleanup:never"}), journal);
}

// Operations from several threads at once: each records when it completed (after its loading-thread part, or
// its main-thread part when it has one); the callbacks must come on the main thread in that order.
std::atomic<int> g_CompletionSequence{0};

class SequencedOperation final : public PreloadManagerOperation {
 public:
  SequencedOperation(int priority, bool integrate) : m_Integrate(integrate) { SetPriority(priority); }
  void RunOnLoadingThread() override {
    if (!m_Integrate) Complete();
  }
  void IntegrateOnMainThread() override { Complete(); }
  bool NeedsMainThreadIntegration() override { return m_Integrate; }
  int Sequence() const { return m_Sequence; }

 private:
  void Complete() {
    m_Sequence = g_CompletionSequence.fetch_add(1);
    Finish();
  }
  bool m_Integrate;
  int m_Sequence = -1;
};

struct Delivery {
  std::vector<int> sequences;
  bool allOnMainThread = true;
};
Delivery g_Delivery;

void RecordDelivery(Object*, void* userData) {
  auto* operation = static_cast<SequencedOperation*>(userData);
  g_Delivery.allOnMainThread = g_Delivery.allOnMainThread && CurrentThread::IsMainThread();
  g_Delivery.sequences.push_back(operation->Sequence());
}

TEST_F(PreloadManagerTest, CallbacksComeOnTheMainThreadInCompletionOrderWhileThreadsQueue) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 50;
  std::vector<SequencedOperation*> operations;
  for (int i = 0; i < kThreads * kPerThread; ++i) {
    operations.push_back(new SequencedOperation(i % 3, i % 2 == 0));
    operations.back()->SetCompletionCallback(&RecordDelivery, m_Waiter.get(), operations.back(), nullptr);
  }
  std::vector<std::thread> producers;
  for (int thread = 0; thread < kThreads; ++thread) {
    producers.emplace_back([&, thread] {
      for (int i = 0; i < kPerThread; ++i)
        GetPreloadManager().AddOperation(operations[size_t(thread * kPerThread + i)]);
    });
  }
  while (g_Delivery.sequences.size() < operations.size())
    GetPreloadManager().Update();
  for (std::thread& producer : producers)
    producer.join();

  EXPECT_TRUE(g_Delivery.allOnMainThread);
  EXPECT_TRUE(std::is_sorted(g_Delivery.sequences.begin(), g_Delivery.sequences.end()));
  for (SequencedOperation* operation : operations) {
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
  }
}

}  // namespace
