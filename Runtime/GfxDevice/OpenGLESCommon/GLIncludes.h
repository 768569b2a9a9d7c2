#pragma once

// The OpenGL ES headers, for enums and entry-point types only: every call goes through the function table
// (GLFunctions.h), never through a linked prototype.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
// The extension header needs the core one first.
#include <GLES2/gl2ext.h>
