#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>
#include <chrono>

#include "Runtime/Platform/PlatformServices.h"

int64_t GetAbsoluteTicks() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                                     int depthBytesPerPixel, int samples) {
  m_Screen.width = width;
  m_Screen.height = height;
  if (backBytesPerPixel >= 0) m_Screen.backBytesPerPixel = backBytesPerPixel;
  if (frontBytesPerPixel >= 0) m_Screen.frontBytesPerPixel = frontBytesPerPixel;
  if (depthBytesPerPixel >= 0) m_Screen.depthBytesPerPixel = depthBytesPerPixel;
  if (samples >= 0) m_Screen.samples = samples;
  const int64_t perPixel =
      m_Screen.frontBytesPerPixel +
      int64_t{std::max(m_Screen.samples, 1)} * (m_Screen.backBytesPerPixel + m_Screen.depthBytesPerPixel);
  m_Screen.memoryBytes = static_cast<int>(int64_t{m_Screen.width} * m_Screen.height * perPixel);
}

void GfxDeviceStats::AddDrawCall(int primitives, int vertices, int64_t startTicks) {
  ++m_Counters.drawCalls;
  m_Counters.triangles += primitives;
  m_Counters.trianglesSent += primitives;
  m_Counters.vertices += vertices;
  m_Counters.drawTicks += GetAbsoluteTicks() - startTicks;
}

void GfxDeviceStats::AddBatch(int drawCalls, int triangles, int vertices, int64_t startTicks) {
  ++m_Counters.batches;
  m_Counters.batchedDrawCalls += drawCalls;
  m_Counters.batchedTriangles += triangles;
  m_Counters.batchedVertices += vertices;
  if (startTicks != 0) m_Counters.batchTicks += GetAbsoluteTicks() - startTicks;
}

void GfxDeviceStats::BeginFrameTiming() {
  m_FrameTimingRunning = true;
  m_FrameStart = GetTimeSinceStartup();
}

void GfxDeviceStats::EndFrameTiming() {
  m_FrameTimingRunning = false;
  m_FrameTime += static_cast<float>(GetTimeSinceStartup() - m_FrameStart);
}

void GfxDeviceStats::CopyCountersAndTimingFrom(const GfxDeviceStats& other) {
  m_Counters = other.m_Counters;
  m_FrameTimingRunning = other.m_FrameTimingRunning;
  m_FrameStart = other.m_FrameStart;
  m_FrameTime = other.m_FrameTime;
  m_RenderTime = other.m_RenderTime;
}
