#include "Runtime/Bindings/DisplayBindings.h"

#include "Runtime/Platform/ShellServices.h"
#include "ScriptingApi/Core/Display.h"

// Until the shell's display connections exist, every handle stands for the main display: its screen size is
// the device's, and it has no buffers of its own yet.
namespace DisplayBindings {

void GetSystemExtImpl(zemra::IntPtr /*display*/, int32_t& width, int32_t& height) {
  const ShellSize size = GetDeviceShell().MainDisplayScreenSize();
  width = static_cast<int32_t>(size.width);
  height = static_cast<int32_t>(size.height);
}

void GetRenderingExtImpl(zemra::IntPtr display, int32_t& width, int32_t& height) {
  GetSystemExtImpl(display, width, height);
}

void GetRenderingBuffersImpl(zemra::IntPtr /*display*/, OrvexEngine::RenderBuffer& color,
                             OrvexEngine::RenderBuffer& depth) {
  color.m_BufferPtr = 0;
  depth.m_BufferPtr = 0;
}

void SetRenderingResolutionImpl(zemra::IntPtr /*display*/, int32_t /*width*/, int32_t /*height*/) {}

void ActivateDisplayImpl(zemra::IntPtr /*display*/) {}

}  // namespace DisplayBindings
