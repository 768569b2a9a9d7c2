#include "Runtime/Objects/TimeManager.h"

#include <cmath>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

constexpr uint32_t kSettingsFieldFlags = 0x800;
constexpr float kNominalStep = 0.02f;
// Shorter frames still advance by this much, so game time never stands still at a non-zero scale.
constexpr float kMinimumStep = 1e-5f;
constexpr float kSmoothingFactor = 0.2f;
constexpr float kMinimumFixedTimestep = 0.0001f;
constexpr float kMaximumFixedTimestep = 10.0f;
constexpr float kMaximumTimeScale = 100.0f;

void UpdateInverseAndSmoothing(TimeRecord& record) {
  record.invDeltaTime = SafeInverse(record.deltaTime);
  record.smoothingWeight = record.smoothingWeight * (1.0f - kSmoothingFactor) + kSmoothingFactor;
  const float share = kSmoothingFactor / record.smoothingWeight;
  record.smoothDeltaTime = record.deltaTime * share + (1.0f - share) * record.smoothDeltaTime;
}

}  // namespace

float SafeInverse(float x) {
  return x > kMinimumStep ? 1.0f / x : 1.0f;
}

TimeManager::TimeManager(MemLabel label) : GlobalGameManager(label) {
  m_FixedTime.deltaTime = kDefaultFixedTimestep;
  ResetTime();
}

TimeManager::~TimeManager() = default;

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep", kSettingsFieldFlags);
  transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kSettingsFieldFlags);
  transfer.Transfer(m_TimeScale, "m_TimeScale", kSettingsFieldFlags);
}
ORVEX_IMPLEMENT_TRANSFER(TimeManager)

void TimeManager::AwakeFromLoad(int awakeMode) {
  Super::AwakeFromLoad(awakeMode);
  m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
  m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
}

void TimeManager::CheckConsistency() {
  Super::CheckConsistency();
  // Written so that NaN, which fails every comparison, also ends up in range.
  if (!(m_FixedTime.deltaTime >= kMinimumFixedTimestep)) m_FixedTime.deltaTime = kMinimumFixedTimestep;
  if (m_FixedTime.deltaTime > kMaximumFixedTimestep) m_FixedTime.deltaTime = kMaximumFixedTimestep;
  if (!(m_MaximumTimestep >= m_FixedTime.deltaTime)) m_MaximumTimestep = m_FixedTime.deltaTime;
}

void TimeManager::FinishDynamicAdvance() {
  UpdateInverseAndSmoothing(m_DynamicTime);
  m_ActiveTime = m_DynamicTime;
  m_ActiveIsFixed = false;
}

void TimeManager::AdvanceTo(double time, double now) {
  m_DynamicTime.previousTime = m_DynamicTime.currentTime;
  m_DynamicTime.currentTime = time;
  m_DynamicTime.deltaTime = static_cast<float>(time - m_DynamicTime.previousTime);
  FinishDynamicAdvance();
  // The next frame's elapsed time counts from here, so time lost to the maximum step is not made up.
  m_ZeroTime = now - m_DynamicTime.currentTime;
}

void TimeManager::Update() {
  ++m_FrameCount;
  ++m_RenderFrameCount;
  if (m_FirstFrame) {
    m_FirstFrame = false;
    return;
  }

  const double now = GetTimeSinceStartup();
  const double current = m_DynamicTime.currentTime;
  if (m_NominalStep) {
    m_NominalStep = false;
    AdvanceTo(current + static_cast<double>(kNominalStep * m_TimeScale), now);
    // Smoothing starts afresh on the next frame.
    m_DynamicTime.smoothingWeight = 0.0f;
    m_ActiveTime.smoothingWeight = 0.0f;
    return;
  }

  const double realtime = now - m_StartupTime;
  m_RealDeltaTime = realtime - m_Realtime;
  m_Realtime = realtime;
  const double elapsed = (now - m_ZeroTime) - current;
  if (elapsed > static_cast<double>(m_MaximumTimestep)) {
    AdvanceTo(current + static_cast<double>(m_MaximumTimestep * m_TimeScale), now);
  } else if (elapsed < static_cast<double>(kMinimumStep)) {
    AdvanceTo(current + static_cast<double>(m_TimeScale * kMinimumStep), now);
  } else if (std::fabs(m_TimeScale - 1.0f) < 1e-6f) {
    // At scale 1 game time follows the clock exactly and the zero reference stays where it is.
    m_DynamicTime.previousTime = current;
    m_DynamicTime.currentTime = now - m_ZeroTime;
    m_DynamicTime.deltaTime = static_cast<float>(elapsed);
    FinishDynamicAdvance();
  } else {
    AdvanceTo(current + static_cast<double>(static_cast<float>(elapsed) * m_TimeScale), now);
  }
}

int TimeManager::StepFixedTime() {
  const double next = m_FixedTime.currentTime + static_cast<double>(m_FixedTime.deltaTime);
  if (next > m_DynamicTime.currentTime && !m_FirstFixedStep) {
    m_ActiveTime = m_DynamicTime;
    m_ActiveIsFixed = false;
    return 0;
  }
  m_FixedTime.previousTime = m_FixedTime.currentTime;
  // The first fixed step after a reset runs at fixed time 0, whatever the frame time is.
  if (!m_FirstFixedStep) m_FixedTime.currentTime = next;
  m_FirstFixedStep = false;
  m_ActiveTime = m_FixedTime;
  m_ActiveIsFixed = true;
  return 1;
}

void TimeManager::ResetTime() {
  const bool playing = IsWorldPlaying();
  m_DynamicTime.currentTime = 0.0;
  m_DynamicTime.previousTime = 0.0;
  m_DynamicTime.deltaTime = playing ? kNominalStep : 0.0f;
  m_DynamicTime.invDeltaTime = playing ? 1.0f / kNominalStep : 0.0f;
  m_DynamicTime.smoothDeltaTime = 0.0f;
  m_DynamicTime.smoothingWeight = 0.0f;

  m_FixedTime.currentTime = 0.0;
  m_FixedTime.previousTime = 0.0;
  m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;

  m_ActiveTime = m_DynamicTime;
  m_ActiveIsFixed = false;
  m_FirstFrame = true;
  m_NominalStep = true;
  m_FirstFixedStep = true;
  m_FrameCount = 0;
  m_RenderFrameCount = 0;

  const double now = GetTimeSinceStartup();
  m_ZeroTime = now;
  m_StartupTime = now;
  m_LevelLoadOffset = 0.0;
  m_Realtime = 0.0;
  m_RealDeltaTime = 0.0;
}

void TimeManager::OnLevelLoaded() {
  m_LevelLoadOffset = -m_DynamicTime.currentTime;
  m_FirstFrame = true;
  m_NominalStep = true;
}

void TimeManager::SetTime(double time) {
  AdvanceTo(time, GetTimeSinceStartup());
}

void TimeManager::SetTimeScale(float scale) {
  if (scale >= 0.0f && scale <= kMaximumTimeScale) {
    m_TimeScale = scale;
    return;
  }
  ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::GetRealtimeSinceStartup() const {
  return GetTimeSinceStartup() - m_StartupTime;
}

TimeManager* GetTimeManagerPtr() {
  GameManager* manager = GetManagerPtrFromContext(ManagerContext::kTimeManager);
  if (manager == nullptr || !Object::IsDerivedFrom(manager->GetClassID(), ClassID::TimeManager))
    return nullptr;
  return static_cast<TimeManager*>(manager);
}

TimeManager& GetTimeManager() {
  TimeManager* manager = GetTimeManagerPtr();
  ORVEX_ASSERT(manager != nullptr);
  return *manager;
}
