#pragma once

#include <limits>

#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

// Small helpers the OpenGL ES 3 device's files share.

// The mip bias that leaves a texture unit's stored bias alone.
inline constexpr float kNoMipBiasGLES3 = std::numeric_limits<float>::infinity();

// The device the surfaces, buffers and skinning of this library work for: the current real device.
inline GfxDeviceGLES30& CurrentGLES3Device() {
  return static_cast<GfxDeviceGLES30&>(GetRealGfxDevice());
}

inline GLint GetGLInteger(GLenum name) {
  GLint value = 0;
  gGL.GetIntegerv(name, &value);
  return value;
}
