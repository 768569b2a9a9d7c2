#include "Runtime/Objects/DelayedCallManager.h"

#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TimeManager.h"

static_assert(kMemPoolAlloc == 62, "delayed-call nodes are charged to the PoolAlloc label");

namespace {

// Times are kept as float32. A double beyond float range becomes an infinity instead of an undefined
// conversion: such a call simply never comes due.
float ToFloatTime(double time) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (time > kLargest) return std::numeric_limits<float>::infinity();
  if (time < -kLargest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(time);
}

void DestroyObjectDelayedCallback(Object* object, void*) {
  DestroyObjectImmediate(object, false);
}

}  // namespace

DelayedCallManager::~DelayedCallManager() {
  ClearAll();
}

void DelayedCallManager::CallDelayed(Callback callback, Object* object, float delay, void* userData,
                                     float repeatRate, CleanupCallback cleanup, int mode) {
  const TimeManager& timeManager = GetTimeManager();
  // A delay of 0 means one second in the past, so the call is due at once and sorts before calls made for
  // "now"; the sum is taken in double precision, as the clock is.
  const double offset = delay == 0.0f ? -1.0 : static_cast<double>(delay);
  const float time = ToFloatTime(offset + timeManager.GetCurTime());
  DelayedCall call;
  call.frame = (mode & kWaitForNextFrame) != 0 ? timeManager.GetFrameCount() + 1 : -1;
  call.repeatRate = repeatRate;
  call.repeat = repeatRate != 0.0f;
  call.userData = userData;
  call.callback = callback;
  call.cleanup = cleanup;
  call.objectInstanceID = object != nullptr ? object->GetInstanceID() : 0;
  call.mode = mode;
  call.sequence = m_CallSequence;
  call.id = m_NextCallID++;
  m_Calls.insert(std::make_pair(time, call));  // after the calls already due at the same time
}

void DelayedCallManager::Erase(Iterator it) {
  if (it == m_NextIterator) ++m_NextIterator;
  m_Calls.erase(it);
}

void DelayedCallManager::RunCleanup(const DelayedCall& call) {
  if (call.cleanup != nullptr && call.userData != nullptr) call.cleanup(call.userData);
}

void DelayedCallManager::Update(int mask) {
  TimeManager& timeManager = GetTimeManager();
  const float now = ToFloatTime(timeManager.GetCurTime());
  const int frame = timeManager.GetFrameCount();
  ++m_CallSequence;

  Iterator it = m_Calls.begin();
  while (it != m_Calls.end()) {
    if (!(it->first <= now)) break;  // not due yet, or a NaN on either side
    m_NextIterator = std::next(it);
    // Copied: callbacks and cleanups may change the calls, this one's record included.
    const DelayedCall call = it->second;
    const bool skip = (call.mode & mask) == 0 || call.sequence == m_CallSequence || call.frame > frame;
    if (!skip) {
      Object* object = Object::IDToPointer(call.objectInstanceID);
      if (object == nullptr) {
        Erase(it);
        RunCleanup(call);
      } else if (call.repeat) {
        DelayedCall next = call;
        const float time = it->first;
        const float nextTime = time + call.repeatRate;
        if ((call.mode & kWaitForNextFrame) != 0) next.frame = timeManager.GetFrameCount() + 1;
        Iterator copy = m_Calls.insert(std::make_pair(nextTime, next));
        // A call that is still due after its step is run again in this update until it has caught up
        // with the clock; one whose time did not move (a step lost in float rounding) waits for the next
        // update instead of running forever.
        if (nextTime > time && std::next(it) == copy) m_NextIterator = copy;
        Erase(it);
        call.callback(object, call.userData);
      } else {
        Erase(it);
        call.callback(object, call.userData);
        RunCleanup(call);
      }
    }
    it = m_NextIterator;
  }
  m_NextIterator = m_Calls.end();
}

// Matching calls are picked first and erased one by one afterwards, each found again by time and id:
// a cleanup may cancel or add calls, and every matching call must still be erased once and have its
// cleanup run once, in time order.
template <class Matches>
void DelayedCallManager::CancelMatching(Matches matches) {
  std::vector<std::pair<float, uint32_t>> picked;
  for (const auto& [time, call] : m_Calls) {
    if (matches(call)) picked.emplace_back(time, call.id);
  }
  for (const auto& [time, id] : picked) {
    auto [first, last] = m_Calls.equal_range(time);
    for (Iterator it = first; it != last; ++it) {
      if (it->second.id != id) continue;
      const DelayedCall call = it->second;
      Erase(it);
      RunCleanup(call);
      break;
    }
  }
}

void DelayedCallManager::CancelCallDelayed(Object* object, Callback callback, MatchFunction match,
                                           void* matchData) {
  const int instanceID = object != nullptr ? object->GetInstanceID() : 0;
  CancelMatching([&](const DelayedCall& call) {
    return call.objectInstanceID == instanceID && call.callback == callback &&
           (match == nullptr || match(call.userData, matchData));
  });
}

void DelayedCallManager::CancelCallDelayed2(Object* object, Callback callbackA, Callback callbackB) {
  const int instanceID = object != nullptr ? object->GetInstanceID() : 0;
  CancelMatching([&](const DelayedCall& call) {
    return call.objectInstanceID == instanceID && (call.callback == callbackA || call.callback == callbackB);
  });
}

// The calls are taken out of the manager first, so cleanups that cancel or add calls work on the
// manager's (now empty) list and not on the one being walked.
void DelayedCallManager::ClearAll() {
  Container calls;
  calls.swap(m_Calls);
  m_NextIterator = m_Calls.end();
  for (const auto& entry : calls)
    RunCleanup(entry.second);
}

DelayedCallManager& GetDelayedCallManager() {
  DelayedCallManager* manager = GetDelayedCallManagerIfExists();
  ORVEX_ASSERT(manager != nullptr);
  return *manager;
}

DelayedCallManager* GetDelayedCallManagerIfExists() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kDelayedCallManager);
  if (manager == nullptr) return nullptr;
  ORVEX_ASSERT(Object::IsDerivedFrom(manager->GetClassID(), ClassID::DelayedCallManager));
  return static_cast<DelayedCallManager*>(manager);
}

void DestroyObjectDelayed(Object* object, float delay) {
  GetDelayedCallManager().CallDelayed(
      &DestroyObjectDelayedCallback, object, delay, nullptr, 0.0f, nullptr,
      DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate);
}
