#include "Platform/Shell/FrameTimer.h"

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

double MonotonicSeconds() {
  return TicksToNanoseconds(GetMonotonicTicks()) * 1e-9;
}

}  // namespace

FrameTimer::FrameTimer(double fixedStep) : m_FixedStep(fixedStep) {
  if (m_FixedStep > 0.0) UseManualClock(0.0);
}

void FrameTimer::WaitForNextFrame(int framesPerSecond) {
  ++m_Frames;
  if (m_FixedStep > 0.0) {
    if (m_Frames > 1) AdvanceManualClock(m_FixedStep);
    return;
  }
  const double interval = 1.0 / static_cast<double>(framesPerSecond > 0 ? framesPerSecond : 1);
  const double now = MonotonicSeconds();
  if (m_NextFrameSeconds < 0.0 || now - m_NextFrameSeconds > interval) {
    // First frame, or a frame that ran long: start counting from now instead of racing to catch up.
    m_NextFrameSeconds = now + interval;
    return;
  }
  if (m_NextFrameSeconds > now) Thread::Sleep(m_NextFrameSeconds - now);
  m_NextFrameSeconds += interval;
}
