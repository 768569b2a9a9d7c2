#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"

namespace OrvexEngine {

// The colour or depth buffer of a display: the render texture's instance ID and the native buffer handle.
struct RenderBuffer {
  int32_t m_RenderTextureInstanceID = 0;
  intptr_t m_BufferPtr = 0;
};

// One screen the player renders to, identified by the shell's native handle. The display list and its event
// come with the application services; these are the members that ask the engine about one display.
class Display : public zemra::Object {
  ZEMRA_CLASS(Display, zemra::Object)

 public:
  Display() = default;
  explicit Display(intptr_t nativeDisplay) : m_NativeDisplay(nativeDisplay) {}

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
