#pragma once

#include <cstdint>

// Ticks of the monotonic clock (nanoseconds), for summing draw and batch times.
int64_t GetAbsoluteTicks();

// The device's statistics: counters of the frame's draws and batches, the screen parameters and the
// frame timing. The player loop resets the counters each frame; the display code reads them at present.
class GfxDeviceStats {
 public:
  struct Counters {
    int drawCalls = 0;
    int triangles = 0;
    int trianglesSent = 0;
    int vertices = 0;
    int batches = 0;
    int batchedDrawCalls = 0;
    int batchedTriangles = 0;
    int batchedVertices = 0;
    int64_t drawTicks = 0;
    int64_t batchTicks = 0;
    int renderTargetChanges = 0;
    int vertexUploads = 0;
    int vertexUploadBytes = 0;
    int indexUploads = 0;
    int indexUploadBytes = 0;
  };
  struct ScreenParams {
    int width = 64;
    int height = 64;
    int frontBytesPerPixel = 4;
    int backBytesPerPixel = 4;
    int depthBytesPerPixel = 4;
    int samples = 0;
    int memoryBytes = 49152;
  };

  virtual ~GfxDeviceStats() = default;
  // Stores width and height; each of the other values only when it is not negative; then the screen
  // memory = width x height x (front + max(samples, 1) x (back + depth)).
  virtual void SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel,
                               int depthBytesPerPixel, int samples);
  virtual void ScreenParamsChanged() {}

  void ResetCounters() { m_Counters = Counters(); }
  Counters& GetCounters() { return m_Counters; }
  const Counters& GetCounters() const { return m_Counters; }
  const ScreenParams& GetScreenParams() const { return m_Screen; }

  // One draw of `primitives` primitives over `vertices` vertices, begun at `startTicks`.
  void AddDrawCall(int primitives, int vertices, int64_t startTicks);
  void AddBatch(int drawCalls, int triangles, int vertices, int64_t startTicks);

  void BeginFrameTiming();
  void EndFrameTiming();
  float GetFrameTime() const { return m_FrameTime; }
  float GetRenderTime() const { return m_RenderTime; }
  void AddRenderTime(float seconds) { m_RenderTime += seconds; }

  // The saved copy holds the counters and the frame timing.
  void CopyCountersAndTimingFrom(const GfxDeviceStats& other);

 private:
  Counters m_Counters;
  ScreenParams m_Screen;
  bool m_FrameTimingRunning = false;
  double m_FrameStart = 0.0;
  float m_FrameTime = 0.0f;
  float m_RenderTime = 0.0f;
};
