#pragma once

#include "Classes/Rendering/DisplaySurface.h"

// The OpenGL ES side of a display's rendering surface: the system buffers over the drawable, the optional
// lower-resolution target and multisampled buffers, the shared depth buffer, the engine surfaces laid over
// them, and the end of a frame (resolve, screenshot, scaling blit, discards, present). Each operation runs in
// the surface's context and puts the previously current context back. Main thread only.

// Reads the extension flags once the graphics device exists. The selected API must be OpenGL ES.
void InitRenderingGLES();

// Each create destroys what it makes first, so a create is always a rebuild.
void CreateSystemRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface);
void DestroySystemRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface);
void CreateRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface);
void DestroyRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface);
void CreateSharedDepthbufferGLES(OrvexDisplaySurfaceGLES* surface);
void DestroySharedDepthbufferGLES(OrvexDisplaySurfaceGLES* surface);
void CreateEngineSurfacesGLES(OrvexDisplaySurfaceGLES* surface);
void DestroyEngineSurfacesGLES(OrvexDisplaySurfaceGLES* surface);

// Per frame: the main display's pair becomes the back buffer before the player loop; after it each surface
// resolves, captures a pending screenshot, blits its target to the screen, discards what is no longer needed
// and presents.
void PrepareFrameRenderingGLES(OrvexDisplaySurfaceGLES* mainSurface);
void StartFrameRenderingGLES(OrvexDisplaySurfaceGLES* surface);
void PreparePresentGLES(OrvexDisplaySurfaceGLES* surface, OrvexDisplaySurfaceGLES* mainSurface);
void PresentGLES(OrvexDisplaySurfaceGLES* surface);
void EndFrameRenderingGLES(OrvexDisplaySurfaceGLES* surface);
void TeardownFrameRenderingGLES();

// The framebuffer the engine renders into: multisampled, else target, else system.
unsigned RenderFramebufferGLES(const OrvexDisplaySurfaceGLES* surface);

// Prints "OpenGLES error 0x%04X in %s:%i\n" for a pending GL error; never stops.
void CheckGLESError(const char* file, int line);

// Makes a context current for a scope when it is not already, and puts the previous one back.
class EAGLContextSetCurrentAutoRestore {
 public:
  explicit EAGLContextSetCurrentAutoRestore(GLESContext* context);
  ~EAGLContextSetCurrentAutoRestore();
  EAGLContextSetCurrentAutoRestore(const EAGLContextSetCurrentAutoRestore&) = delete;
  EAGLContextSetCurrentAutoRestore& operator=(const EAGLContextSetCurrentAutoRestore&) = delete;

 private:
  GLESContext* m_Previous;
  GLESContext* m_Context;
};
