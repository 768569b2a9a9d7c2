#pragma once

#include "Runtime/Objects/GameManager.h"

// The engine's clocks (context slot 7). For now only what the object model and scripts read of them: the
// current game time, the frame count and the update's time step. The frame loop advances them; until it
// exists, whoever drives the frames (tests included) sets them.
class TimeManager : public GlobalGameManager {
  ORVEX_CLASS(TimeManager, GlobalGameManager)

 public:
  explicit TimeManager(MemLabel label) : GlobalGameManager(label) {}

  // Seconds of game time; the value scripts read as the time.
  double GetCurTime() const { return m_CurTime; }
  void SetCurTime(double time) { m_CurTime = time; }
  // Frames since the clocks were last reset; raised once per frame.
  int GetFrameCount() const { return m_FrameCount; }
  void SetFrameCount(int frameCount) { m_FrameCount = frameCount; }
  // Seconds the current update steps over: the frame's delta, or the fixed step while fixed updates run.
  float GetDeltaTime() const { return m_DeltaTime; }
  void SetDeltaTime(float deltaTime) { m_DeltaTime = deltaTime; }

 private:
  double m_CurTime = 0.0;
  int m_FrameCount = 0;
  float m_DeltaTime = 0.0f;
};

// The time manager in context slot 7; it exists once the global managers are loaded.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();
