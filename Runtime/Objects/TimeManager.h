#pragma once

#include "Runtime/Objects/GameManager.h"

// The engine's clocks (context slot 7). For now only what the object model reads of them: the current
// game time and the frame count. The frame loop advances them; until it exists, whoever drives the frames
// (tests included) sets them.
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

 private:
  double m_CurTime = 0.0;
  int m_FrameCount = 0;
};

// The time manager in context slot 7; it exists once the global managers are loaded.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();
