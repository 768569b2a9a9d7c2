#pragma once

struct DeviceCaps;

// Capability detection the OpenGL ES devices share, run before a device is constructed.

// Whether the name is in the driver's extension string (read once, then cached). A null or empty name,
// or one that contains a space, answers false; a name counts only as a whole word.
bool QueryGLExtension(const char* name);
// Forgets the cached extension string (a new context may report other extensions).
void ResetGLExtensionCache();

struct MultisampleSupport {
  bool apple = false;
  bool renderToTexture = false;
  unsigned maxSamplesQuery = 0;
};
// The Apple and IMG/EXT multisampling extensions, with their entry points resolved into the table.
MultisampleSupport DetectMultisampleExtensions();
// Renderer, vendor and version strings, the common limits, vendor classification, debug and alpha-test
// extensions; prints the renderer lines and the extension string.
void DetectRendererAndLimits(DeviceCaps& caps);
// The OpenGL ES 2 prelude: entry points, multisampling, the common detection, then the ES 2 flags.
void InitGLES20CommonCaps(DeviceCaps& caps);
