#pragma once

#include <cstdint>

// What the shell asks of the engine while it selects the rendering API and builds its surfaces, and what it
// reports back about them. Answers come from the player and quality settings (their defaults before they are
// loaded) and the screen state. Main thread only.

// True when the player setting targetIOSGraphics is -1 (any API) or not below the API code.
bool PlatformAllowsRenderingApi(int32_t api);
bool PlatformUse32BitColor();
bool PlatformUse24BitDepth();
bool PlatformUseOSAutorotation();
int32_t PlatformTargetResolution();
// The current quality level's anti-aliasing (the default without quality settings), clamped to 0..4.
int32_t PlatformAntiAliasing(int32_t defaultSampleCount);
// True when the screen manager's auto-rotation mask has any of the bits (none without a screen manager).
bool PlatformIsOrientationAllowed(int32_t orientationMask);
int32_t PlatformRequestedOrientation();
// The requested size where positive, else the screen's, per side.
void PlatformGetRenderingSize(int32_t* width, int32_t* height);
// The drawable size the shell last reported.
void PlatformGetSurfaceSize(int32_t* width, int32_t* height);
void PlatformSetSurfaceSizeAndOrientation(int32_t width, int32_t height, int32_t orientation);
// Prints "Requesting Resolution: %ux%u\n" and requests that full-screen size from the screen manager.
void PlatformRequestResolution(uint32_t width, uint32_t height);
