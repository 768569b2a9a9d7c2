#pragma once

struct DeviceCaps;

// The OpenGL ES 2 capability setup: the shared prelude, then limits, texture and render-texture formats
// (render-texture formats probed by rendering into them), depth and stencil, buffer mapping, draw buffers
// and the client-memory choices. Needs a current OpenGL ES 2 context.
void InitGLES20Caps(DeviceCaps& caps);
