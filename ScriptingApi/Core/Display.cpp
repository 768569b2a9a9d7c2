#include "ScriptingApi/Core/Display.h"

#include "Runtime/Scripting/Runtime/Exception.h"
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

// The display list and its event: main thread only. The record lives as long as the process, so no managed
// object is released after the script runtime has gone.
struct DisplayList {
  zemra::Ref<zemra::Array<Display>> displays;
  zemra::Ref<Display> main;
  zemra::Ref<Display::DisplaysUpdatedHandler> onDisplaysUpdated;
};

DisplayList& Displays() {
  static DisplayList* list = [] {
    auto* made = new DisplayList();
    made->displays = zemra::Array<Display>::New(1);
    (*made->displays)[0] = zemra::MakeRef<Display>();
    made->main = (*made->displays)[0];
    return made;
  }();
  return *list;
}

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

namespace OrvexEngine {

zemra::Ref<Display> Display::get_main() {
  return Displays().main;
}

zemra::Ref<zemra::Array<Display>> Display::get_displays() {
  return Displays().displays;
}

void Display::add_onDisplaysUpdated(DisplaysUpdatedHandler* handler) {
  DisplayList& list = Displays();
  list.onDisplaysUpdated = DisplaysUpdatedHandler::Combine(list.onDisplaysUpdated.Get(), handler);
}

void Display::remove_onDisplaysUpdated(DisplaysUpdatedHandler* handler) {
  DisplayList& list = Displays();
  list.onDisplaysUpdated = DisplaysUpdatedHandler::Remove(list.onDisplaysUpdated.Get(), handler);
}

void Display::RecreateDisplayList(zemra::Array<zemra::IntPtr>* nativeDisplays) {
  if (nativeDisplays == nullptr) throw zemra::NullReferenceException();
  DisplayList& list = Displays();
  const int32_t count = nativeDisplays->GetLength();
  list.displays = zemra::Array<Display>::New(count);
  for (int32_t i = 0; i < count; ++i)
    (*list.displays)[i] = zemra::MakeRef<Display>((*nativeDisplays)[i].value);
  list.main = (*list.displays)[0];
}

void Display::FireDisplaysUpdated() {
  const zemra::Ref<DisplaysUpdatedHandler> handlers = Displays().onDisplaysUpdated;
  if (handlers != nullptr) handlers->Invoke();
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::Display, "OrvexEngine", "Display") {
  r.Method("RecreateDisplayList", &OrvexEngine::Display::RecreateDisplayList);
  r.Method("FireDisplaysUpdated", &OrvexEngine::Display::FireDisplaysUpdated);
  r.Field("nativeDisplay", &OrvexEngine::Display::m_NativeDisplay, zemra::kFieldPrivate);
}
ZEMRA_REFLECT_VALUE(OrvexEngine::RenderBuffer, "OrvexEngine", "RenderBuffer") {
  r.Field("m_RenderTextureInstanceID", &OrvexEngine::RenderBuffer::m_RenderTextureInstanceID);
  r.Field("m_BufferPtr", &OrvexEngine::RenderBuffer::m_BufferPtr);
}
