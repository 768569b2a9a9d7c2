#pragma once

#include <cstddef>
#include <cstdint>

// Small services through which the engine reaches the device: vibration, opening URLs, the MD5 digest of
// the engine's reports, and the hooks through which the OpenGL ES devices bring up and bind the rendering
// context the shell owns.

void PlayVibration();
// Hands a well-formed absolute URL ("scheme:rest", no blanks or control characters) to the user's handler;
// anything else opens nothing. Nothing is reported either way.
void OpenURLWithSystem(const char* url);
// Writes the 16-byte MD5 digest of the bytes into digest; always true.
bool ComputeMD5(const uint8_t* data, size_t length, uint8_t digest[16]);

// Takes the main context, lets the shell prepare the main display, binds the display's context and sets
// the render manager's window rectangle to the rendering size. True when the application has a main context.
bool InitializeGLESContext(int level);
bool IsGLESContextValid();
// Writes false: the context is never lost here, so the device only forgets its cached state.
bool CheckGLESContextLost(bool* lost);
void MakeGLESContextCurrent();
void ClearGLESContext();
void ReleaseGLESContext(int value);
