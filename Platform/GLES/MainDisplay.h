#pragma once

struct GLESContext;

// The shell's main display, headless: the selected rendering API, the main OpenGL ES context and the main
// display surface, which here is that context's own pbuffer. Configure before the graphics device starts.

// The rendering API the shell selected: 2 OpenGL ES 2 (the default), 3 OpenGL ES 3, 4 Metal, 0 none.
int OrvexSelectedRenderingAPI();
void SelectHeadlessRenderingAPI(int api);
// The size of the main display surface in pixels (default 1024 × 768).
void SetHeadlessDisplaySize(int width, int height);

// The main OpenGL ES context, made for the selected API on first use; null when it cannot be made or the
// API is not OpenGL ES.
GLESContext* OrvexGetMainEAGLContext();
// Makes a main OpenGL ES context of the version (2 or 3) with a display-sized pbuffer, in place of any
// earlier one; false when it cannot be made. The API choice's initialiser.
bool TryInitEAGLContext(int apiVersion);
// Prepares the main display for rendering: answers its size and makes the main context current.
void OrvexInitMainDisplayRendering(int& width, int& height);
// The context of the main display's surface.
GLESContext* OrvexGetMainDisplayContextGLES();
bool SetCurrentEAGLContext(GLESContext* context);

// Installs the headless display as the platform layer's rendering shell (its main and display contexts,
// context binding and the render manager's window rectangle). The shell does this before the graphics
// device starts.
void InstallHeadlessRenderingShell();
