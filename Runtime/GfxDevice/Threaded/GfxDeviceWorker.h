#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandQueue.h"

class GfxThreadableDevice;
class Thread;
class ThreadedDisplayList;

// The reading side of the threaded device: performs each command of the client's queue on the real
// device, on its own thread ("OrvexGfxDeviceWorker") when threaded. Besides the device it keeps what
// makes the stream work across threads: the completion signal of synchronous commands, the present
// signal that paces frames, and the count of passed fences.
//
// An identifier the worker does not know leaves the rest of the queue unreadable (its payload length is
// unknown). The worker then stops performing commands but keeps draining the queue, so a writer on a
// full ring goes on, and every wait on it returns at once.
class GfxDeviceWorker {
 public:
  explicit GfxDeviceWorker(ThreadedStreamBuffer* mainQueue);
  ~GfxDeviceWorker();
  GfxDeviceWorker(const GfxDeviceWorker&) = delete;
  GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

  // Hands the device (not owned) to the worker. Threaded, the calling thread gives up the device's
  // context and the worker thread takes it.
  void Start(GfxThreadableDevice* device, bool threaded);
  // Ends the worker: writes the quit command and waits for the thread to leave its loop.
  void Shutdown(GfxCommandWriter& writer);

  // Reads and performs one command of the current queue (on the calling thread when not threaded).
  void RunCommand();
  // Replays a list on the calling thread (a client that is not threaded has refreshed its values).
  void CallDisplayList(ThreadedDisplayList& list);
  // Lists replay inside lists up to this depth; a deeper call is refused.
  static constexpr int kMaxCallDepth = 4;

  // The client's side of the signals.
  void WaitForCompletion();
  void WaitForPresent();
  GfxCpuFences& GetFences() { return m_Fences; }
  uint32_t GetLastPresentedFrame() const { return m_LastPresentedFrame.load(std::memory_order_acquire); }
  bool HasStopped() const { return m_Stopped.load(std::memory_order_acquire); }
  GfxThreadableDevice* GetRealDevice() const { return m_Device; }
  // The real device's statistics as of the last synchronise command.
  void CopyStats(GfxDeviceStats& destination);

 private:
  static int ThreadEntry(void* self);
  void Loop();
  void Dispatch(GfxCommandId command);
  void StopAfterUnknownCommand(GfxCommandId command);
  // Only the client's own synchronous commands answer: a replayed one has nobody waiting for it.
  void SignalCompletion() {
    if (m_CallDepth == 0) m_Completion.Signal();
  }
  bool PushDisplayList(ThreadedDisplayList& list);
  void PopDisplayList();
  template <class ClientState, class Create>
  void CreateState(Create create);
  // Handlers of the command groups that read more than a value or two.
  void SetTextureCombiners();
  void SetShaders();
  void SetMaterialProperties();
  void SetRenderTargets(bool withExtra);
  const uint8_t* ReadStreamedIntoScratch(uint32_t length);
  void UpdateVertexStream();
  void CopyDynamicChunk();
  template <class Upload, class Call>
  void UploadTexture(Call call);

  GfxCommandReader m_Reader;
  ThreadedStreamBuffer* m_MainQueue;
  ThreadedStreamBuffer m_ReplayReaders[kMaxCallDepth];
  ThreadedDisplayList* m_ReplayLists[kMaxCallDepth] = {};
  int m_CallDepth = 0;
  std::vector<uint8_t> m_StreamScratch;   // grown, never shrunk
  MaterialPropertyBlock m_PropertyBlock;  // the block being handed on, kept for its capacity
  GfxThreadableDevice* m_Device = nullptr;
  std::unique_ptr<Thread> m_Thread;
  Semaphore m_Completion;
  Semaphore m_Present;
  GfxCpuFences m_Fences;
  std::atomic<uint32_t> m_LastPresentedFrame{0};
  std::atomic<bool> m_Stopped{false};
  std::atomic<bool> m_ShutdownRequested{false};
  bool m_Quit = false;
  GfxCommandId m_LastCommand = static_cast<GfxCommandId>(0);
  Mutex m_StatsLock;
  GfxDeviceStats m_StatsSnapshot ORVEX_GUARDED_BY(m_StatsLock);
};
