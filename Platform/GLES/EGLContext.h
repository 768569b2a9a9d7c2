#pragma once

// Our stand-in for the device's OpenGL ES context kit: rendering contexts on EGL with Mesa, headless. One
// surfaceless display serves the process; each context renders into a pbuffer (8-bit RGBA, 24-bit depth,
// 8-bit stencil) that is its framebuffer 0. The display is never terminated: it lives until the process
// ends, as a device's context does.
//
// Mesa fixes the OpenGL ES version of a process at its first context: an OpenGL ES 2 context makes every
// later one OpenGL ES 2 (MESA_GLES_VERSION_OVERRIDE=2.0), an OpenGL ES 3 one gives 3.2.

struct GLESContext;

// The colour layout of a context's pbuffer.
enum class GLESColorFormat { kRGBA8888, kRGB565 };

// A new context of the API version (2 or 3) with a pbuffer of the size; null (reported) when EGL refuses.
GLESContext* CreateGLESContext(int apiVersion, int width, int height,
                               GLESColorFormat color = GLESColorFormat::kRGBA8888);
// A second drawable for the GL context of `share`: a record that makes the same context current with a
// pbuffer of its own of the size, so every GL object (framebuffers too) is common to both; null (reported)
// when EGL refuses. Destroying it frees only its pbuffer.
GLESContext* CreateSharedGLESContext(const GLESContext* share, int width, int height);
// Destroys a context that is current on no thread.
void DestroyGLESContext(GLESContext* context);
// Makes the context current on the calling thread (null: none). False when EGL refuses.
bool MakeCurrentGLESContext(GLESContext* context);
GLESContext* GetCurrentGLESContext();
int GetGLESContextAPIVersion(const GLESContext* context);
// The size of the context's surface (its drawable) in pixels.
void GetGLESContextSurfaceSize(const GLESContext* context, int& width, int& height);
// Finishes the frame of the context's surface.
void PresentGLESContext(GLESContext* context);
// The entry point of a GL function by name. Mesa answers every name (unknown ones get a stub): callers
// decide from the extension string whether an entry point may be used.
void* LookupGLESProcAddress(const char* name);
