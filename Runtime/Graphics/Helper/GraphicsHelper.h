#pragma once

#include <cstdint>

// Clearing the current render target for the render loop and scripts. A device whose clear is not limited
// to the viewport clears a partial viewport by drawing a quad with the built-in clear shader.
namespace GraphicsHelper {

enum ClearFlags : uint32_t { kClearColor = 1, kClearDepth = 2, kClearStencil = 4, kClearAll = 7 };

// flags: colour 1, depth 2, stencil 4.
void Clear(uint32_t flags, const float color[4], float depth, int stencil);
// Pass (flags & 7) of the built-in clear shader over the whole viewport, in the colour; the depth written
// is the quad's. Nothing happens when the clear shader is missing or has not exactly eight passes.
void ClearWithQuad(uint32_t flags, const float color[4]);

}  // namespace GraphicsHelper
