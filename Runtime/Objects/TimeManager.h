#pragma once

#include "Runtime/Objects/GameManager.h"

// One clock sample: clock values in double precision so long runs keep their resolution, per-frame values
// in single precision as everything that reads them expects.
struct TimeRecord {
  double currentTime = 0.0;
  double previousTime = 0.0;
  float deltaTime = 0.0f;
  float smoothDeltaTime = 0.0f;
  float smoothingWeight = 0.0f;  // warm-up weight of the running average: 0 after a reset, tends to 1
  float invDeltaTime = 0.0f;
};

// 1 / x, or 1 when x is too small to divide by.
float SafeInverse(float x);

// The engine's clocks (context slot 7): game time and its delta, a smoothed delta, the fixed-step clock of
// physics and fixed updates, the time scale, frame counters, real time and the time since the last level
// load. Everything that reads "the time" reads the active record: the fixed clock during a fixed step, the
// frame clock otherwise. The frame loop calls Update once per frame, then StepFixedTime until it answers 0.
// Main thread only.
class TimeManager : public GlobalGameManager {
  ORVEX_CLASS(TimeManager, GlobalGameManager)
  ORVEX_DECLARE_TRANSFER

 public:
  static constexpr float kDefaultFixedTimestep = 0.02f;
  static constexpr float kDefaultMaximumTimestep = 1.0f / 3.0f;

  explicit TimeManager(MemLabel label);
  ~TimeManager() override;

  void AwakeFromLoad(int awakeMode) override;
  // Clamps a stored fixed step to 0.0001..10 and raises the maximum step to it.
  void CheckConsistency() override;

  // The per-frame advance. After a reset or a level load the first frame holds the time and the second
  // advances by 0.02 × scale, so neither loading nor start-up shows as one long frame; a normal frame follows
  // the clock, at most by the maximum step.
  virtual void Update();
  // 1: run one fixed step now (the fixed record is active); 0: this frame's fixed steps are done. The fixed
  // clock advances in whole steps and never overtakes the frame clock.
  int StepFixedTime();
  // Restarts every clock from now.
  void ResetTime();
  // The time since level load starts again at 0; the next two frames behave as after a reset.
  void OnLevelLoaded();
  // The next frame advances by the nominal step (the time spent paused is not counted).
  void RequestNominalStep() { m_NominalStep = true; }
  // 0 to 100 (NaN refused); anything else is reported and ignored.
  void SetTimeScale(float scale);
  // Advances the frame clock to `time`, as Update does each frame; for drivers that set the time themselves.
  void SetTime(double time);

  // What scripts and engine parts read.
  double GetCurTime() const { return m_ActiveTime.currentTime; }
  float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
  float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
  float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
  double GetTimeSinceLevelLoad() const { return m_ActiveTime.currentTime + m_LevelLoadOffset; }
  double GetRealtime() const { return m_Realtime; }
  double GetRealDeltaTime() const { return m_RealDeltaTime; }
  double GetRealtimeSinceStartup() const;
  float GetTimeScale() const { return m_TimeScale; }
  float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
  float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
  int GetFrameCount() const { return m_FrameCount; }
  int GetRenderFrameCount() const { return m_RenderFrameCount; }
  // True between a StepFixedTime that answered 1 and the one that answers 0.
  bool IsInFixedStep() const { return m_ActiveIsFixed; }
  const TimeRecord& GetActiveTime() const { return m_ActiveTime; }
  const TimeRecord& GetDynamicTime() const { return m_DynamicTime; }
  const TimeRecord& GetFixedTime() const { return m_FixedTime; }

 private:
  // Advances the frame clock to time, measured at the platform clock's now.
  void AdvanceTo(double time, double now);
  // The new delta's inverse and smoothing, then the active record follows the frame clock.
  void FinishDynamicAdvance();

  TimeRecord m_FixedTime;
  TimeRecord m_DynamicTime;
  TimeRecord m_ActiveTime;
  bool m_FirstFrame = true;
  bool m_NominalStep = true;
  bool m_FirstFixedStep = true;
  bool m_ActiveIsFixed = false;
  int m_FrameCount = 0;
  int m_RenderFrameCount = 0;
  double m_ZeroTime = 0.0;     // the platform clock's value at which game time was 0
  double m_StartupTime = 0.0;  // the platform clock's value at the last reset
  double m_LevelLoadOffset = 0.0;
  double m_Realtime = 0.0;
  double m_RealDeltaTime = 0.0;
  float m_TimeScale = 1.0f;
  float m_MaximumTimestep = kDefaultMaximumTimestep;
};

// The time manager in context slot 7; it exists once the global managers are loaded.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();
