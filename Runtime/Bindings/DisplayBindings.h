#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"

namespace OrvexEngine {
struct RenderBuffer;
}  // namespace OrvexEngine

// The native side of OrvexEngine.Display: one display's sizes and buffers, answered by the shell's displays.
namespace DisplayBindings {
// The screen size in pixels.
void GetSystemExtImpl(zemra::IntPtr display, int32_t& width, int32_t& height);
// The same screen size: a rendering resolution that was asked for does not change it.
void GetRenderingExtImpl(zemra::IntPtr display, int32_t& width, int32_t& height);
// Writes the buffer handles only; the render texture IDs stay as they were.
void GetRenderingBuffersImpl(zemra::IntPtr display, OrvexEngine::RenderBuffer& color,
                             OrvexEngine::RenderBuffer& depth);
void SetRenderingResolutionImpl(zemra::IntPtr display, int32_t width, int32_t height);
void ActivateDisplayImpl(zemra::IntPtr display);
}  // namespace DisplayBindings
