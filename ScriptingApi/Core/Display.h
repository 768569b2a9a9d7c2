#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Delegate.h"
#include "Runtime/Scripting/Runtime/Object.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {

// The colour or depth buffer of a display: the render texture's instance ID and the native buffer handle.
struct RenderBuffer {
  int32_t m_RenderTextureInstanceID = 0;
  intptr_t m_BufferPtr = 0;
};

// One screen the player renders to, identified by the shell's native handle, and the list of every display
// the engine reported (the main display first), which the engine replaces and announces by name.
class Display : public zemra::Object {
  ZEMRA_CLASS(Display, zemra::Object)

 public:
  using DisplaysUpdatedHandler = zemra::Delegate<void()>;

  Display() = default;
  explicit Display(intptr_t nativeDisplay) : m_NativeDisplay(nativeDisplay) {}

  // Before the engine reports any display: one display over handle 0.
  static zemra::Ref<Display> get_main();
  static zemra::Ref<zemra::Array<Display>> get_displays();
  static void add_onDisplaysUpdated(DisplaysUpdatedHandler* handler);
  static void remove_onDisplaysUpdated(DisplaysUpdatedHandler* handler);
  // Called by the engine: a new display per handle; the first becomes the main display. An empty list
  // raises System.IndexOutOfRangeException after it replaced the displays, and the main display stays.
  static void RecreateDisplayList(zemra::Array<zemra::IntPtr>* nativeDisplays);
  // Called by the engine after the list changed: runs the handlers in the order they were added.
  static void FireDisplaysUpdated();

  int32_t get_renderingWidth() const;
  int32_t get_renderingHeight() const;
  int32_t get_systemWidth() const;
  int32_t get_systemHeight() const;
  RenderBuffer get_colorBuffer() const;
  RenderBuffer get_depthBuffer() const;
  void Activate() const;
  void SetRenderingResolution(int32_t width, int32_t height) const;

 private:
  intptr_t m_NativeDisplay = 0;
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::RenderBuffer);
