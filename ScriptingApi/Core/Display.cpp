#include "ScriptingApi/Core/Display.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"

namespace OrvexEngine {

namespace {
using Extent = zemra::InternalCallSite<void(zemra::IntPtr, int32_t&, int32_t&)>;

Extent s_GetSystemExt("OrvexEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
Extent s_GetRenderingExt(
    "OrvexEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
zemra::InternalCallSite<void(zemra::IntPtr, RenderBuffer&, RenderBuffer&)> s_GetRenderingBuffers(
    "OrvexEngine.Display::GetRenderingBuffersImpl(System.IntPtr,OrvexEngine.RenderBuffer&,OrvexEngine."
    "RenderBuffer&)");
zemra::InternalCallSite<void(zemra::IntPtr, int32_t, int32_t)> s_SetRenderingResolution(
    "OrvexEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)");
zemra::InternalCallSite<void(zemra::IntPtr)> s_ActivateDisplay(
    "OrvexEngine.Display::ActivateDisplayImpl(System.IntPtr)");

struct Size {
  int32_t width = 0;
  int32_t height = 0;
};

Size Ask(Extent& site, intptr_t display) {
  Size size;
  site(zemra::IntPtr{display}, size.width, size.height);
  return size;
}

struct Buffers {
  RenderBuffer color;
  RenderBuffer depth;
};

Buffers AskBuffers(intptr_t display) {
  Buffers buffers;
  s_GetRenderingBuffers(zemra::IntPtr{display}, buffers.color, buffers.depth);
  return buffers;
}
}  // namespace

int32_t Display::get_renderingWidth() const {
  return Ask(s_GetRenderingExt, m_NativeDisplay).width;
}
int32_t Display::get_renderingHeight() const {
  return Ask(s_GetRenderingExt, m_NativeDisplay).height;
}
int32_t Display::get_systemWidth() const {
  return Ask(s_GetSystemExt, m_NativeDisplay).width;
}
int32_t Display::get_systemHeight() const {
  return Ask(s_GetSystemExt, m_NativeDisplay).height;
}
RenderBuffer Display::get_colorBuffer() const {
  return AskBuffers(m_NativeDisplay).color;
}
RenderBuffer Display::get_depthBuffer() const {
  return AskBuffers(m_NativeDisplay).depth;
}
void Display::Activate() const {
  s_ActivateDisplay(zemra::IntPtr{m_NativeDisplay});
}

void Display::SetRenderingResolution(int32_t width, int32_t height) const {
  s_SetRenderingResolution(zemra::IntPtr{m_NativeDisplay}, width, height);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::Display, "OrvexEngine", "Display") {
  r.Field("nativeDisplay", &OrvexEngine::Display::m_NativeDisplay, zemra::kFieldPrivate);
}
ZEMRA_REFLECT_VALUE(OrvexEngine::RenderBuffer, "OrvexEngine", "RenderBuffer") {
  r.Field("m_RenderTextureInstanceID", &OrvexEngine::RenderBuffer::m_RenderTextureInstanceID);
  r.Field("m_BufferPtr", &OrvexEngine::RenderBuffer::m_BufferPtr);
}
