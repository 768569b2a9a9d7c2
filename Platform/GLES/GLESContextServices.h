#pragma once

// Engine-side services the OpenGL ES devices call, in their least form until the platform layer grows them:
// the context hooks (bring-up, validity, loss, binding), the shell's API choice, the frame present, the
// render manager's window rectangle and the physical memory figure.

// Brings up the main display's context and makes it current; sets the render manager's window rectangle to
// the display size. Answers whether a main context exists. The level is not used.
bool InitializeGLESContext(int level);
// Always true: the stand-in context is never lost.
bool IsGLESContextValid();
// Writes false (not recreated) and answers true.
bool CheckGLESContextLost(bool& recreated);
// Makes the rendering context current on the calling thread, or none.
void MakeGLESContextCurrent();
void ClearGLESContext();

// The rendering API the shell selected (2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal).
int PlatformRenderingApi();
// Called by each device's PresentFrame: presents the main display and counts the frame.
void PlatformFramePresented();
int GetPresentedFrameCount();

// The render manager's window rectangle (least form until scene rendering is written).
struct WindowRect {
  float x, y, width, height;
};
class RenderManager {
 public:
  void SetWindowRect(const WindowRect& rect) { m_WindowRect = rect; }
  const WindowRect& GetWindowRect() const { return m_WindowRect; }

 private:
  WindowRect m_WindowRect{0, 0, 0, 0};
};
RenderManager& GetRenderManager();

namespace SystemInfo {
// Physical memory in megabytes; 0 when unknown.
int GetPhysicalMemoryMB();
}  // namespace SystemInfo
