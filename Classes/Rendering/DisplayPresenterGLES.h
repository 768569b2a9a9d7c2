#pragma once

#include "Classes/Rendering/DisplaySurface.h"

// The drawable side of an OpenGL ES surface: the system colour renderbuffer takes the drawable's size and
// colour format, and presenting copies it into the drawable (the surface of `layer`) and swaps. OpenGL ES 3
// copies with one framebuffer blit; OpenGL ES 2 has none, so there the renderbuffer's pixels are copied into
// a texture that is drawn over the drawable as one quad. The GL bindings and state the copy changes are put
// back, so the graphics device's state caches stay true. Both run in the surface's current context.

// Gives the bound GL_RENDERBUFFER storage of the drawable's size in the surface's colour format.
void RenderbufferStorageFromDrawable(const OrvexDisplaySurfaceGLES* surface);
// Shows the system colour renderbuffer in the drawable.
void PresentRenderbuffer(const OrvexDisplaySurfaceGLES* surface);
// Frees the quad presenter's GL objects of a context that goes away (current on the calling thread).
void ForgetDrawablePresenter(const GLESContext* context);
