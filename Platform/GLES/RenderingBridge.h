#pragma once

// Least forms of what the OpenGL ES devices ask of the rendering-surface bridge and of scene rendering,
// until those are written: the shell's API choice, the frame present, and the render manager's window
// rectangle.

// The rendering API the shell selected (2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal).
int PlatformRenderingApi();
// Called by each device's PresentFrame: presents the main display and counts the frame.
void PlatformFramePresented();
int GetPresentedFrameCount();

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
