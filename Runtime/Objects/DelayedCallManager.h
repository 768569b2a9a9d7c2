#pragma once

#include <cmath>
#include <cstdint>
#include <map>

#include "Runtime/Objects/DelayedCallPoolAllocator.h"
#include "Runtime/Objects/GameManager.h"

// Runs callbacks on engine objects later: delayed and repeating script invocations, coroutine
// continuations, the first-frame start call of script components, waits on web requests and delayed
// destruction (context slot 8). The frame loop runs it once per phase; each call names the phases it may
// run in. A call is bound to its object by instance ID and dropped quietly once the object is gone.
class DelayedCallManager : public GlobalGameManager {
  ORVEX_CLASS(DelayedCallManager, GlobalGameManager)

 public:
  using Callback = void (*)(Object* object, void* userData);
  using CleanupCallback = void (*)(void* userData);
  using MatchFunction = bool (*)(void* callUserData, void* matchData);

  // Mode bits: the phases a call may run in, and whether it must wait for the next frame.
  enum : int {
    kRunFixedFrameRate = 1,    // once per fixed step, after the fixed updates
    kRunDynamicFrameRate = 2,  // after the update pass and again after the late update pass
    kRunStartupFrame = 4,      // once per frame, before the fixed steps
    kWaitForNextFrame = 8,     // never in the frame in which it was scheduled or rescheduled
    kEndOfFrame = 32,          // once per frame, after rendering
  };

  explicit DelayedCallManager(MemLabel label) : GlobalGameManager(label) {}
  // Runs the cleanups of the calls still scheduled.
  ~DelayedCallManager() override;

  // Schedules callback(object, userData) at the current game time + delay; a delay of 0 means one second
  // in the past, so the call is due at once. A non-zero repeat rate reschedules the call after each run.
  void CallDelayed(Callback callback, Object* object, float delay, void* userData, float repeatRate,
                   CleanupCallback cleanup, int mode);
  // Runs the due calls of the phases in mask.
  virtual void Update(int mask);
  // Erases every call of the object with that callback (and, with a match function, whose user data it
  // accepts), running each one's cleanup.
  void CancelCallDelayed(Object* object, Callback callback, MatchFunction match, void* matchData);
  void CancelCallDelayed2(Object* object, Callback callbackA, Callback callbackB);
  // Runs every pending cleanup, then forgets every call.
  void ClearAll();

  size_t GetCallCount() const { return m_Calls.size(); }

 private:
  struct DelayedCall {
    int32_t frame;  // -1: any frame; otherwise not before this frame count
    float repeatRate;
    bool repeat;
    void* userData;
    Callback callback;
    CleanupCallback cleanup;
    int32_t objectInstanceID;
    int32_t mode;
    uint32_t sequence;  // the update in which the call was made; it waits for a later update
    uint32_t id;        // identifies the call while cancellation runs cleanups that change the calls
  };

  // Ascending time with NaN after every number, so the order stays a strict weak order whatever the
  // times; a NaN time is never due.
  struct TimeLess {
    bool operator()(float a, float b) const { return a < b || (!std::isnan(a) && std::isnan(b)); }
  };
  using Container = std::multimap<float, DelayedCall, TimeLess,
                                  DelayedCallPoolAllocator<std::pair<const float, DelayedCall>>>;
  using Iterator = Container::iterator;

  // Every erasure goes through here: the update's next record moves on when it is the one erased.
  void Erase(Iterator it);
  template <class Matches>
  void CancelMatching(Matches matches);
  static void RunCleanup(const DelayedCall& call);

  Container m_Calls;
  Iterator m_NextIterator = m_Calls.end();  // what a running Update visits next; end otherwise
  uint32_t m_CallSequence = 0;              // unsigned: it wraps after years of frames instead of overflowing
  uint32_t m_NextCallID = 0;
};

// The delayed-call manager in context slot 8.
DelayedCallManager& GetDelayedCallManager();
// The same, or null when the slot holds none (before start-up, after shutdown): nothing can be pending then.
DelayedCallManager* GetDelayedCallManagerIfExists();

// Destroys the object after delay seconds (in the fixed-step and after-update phases); dropped if the
// object is gone by then.
void DestroyObjectDelayed(Object* object, float delay);
