#pragma once

struct DeviceCaps;

// The OpenGL ES 3 capability setup: the extension and core entry points, the common detection, then the
// limits and formats OpenGL ES 3 guarantees, the extensions it still needs, and the device's own choices
// for buffer mapping and GPU skinning. Needs a current OpenGL ES 3 context.
void InitGLES30Caps(DeviceCaps& caps);
