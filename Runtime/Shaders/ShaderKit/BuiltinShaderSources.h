#pragma once

namespace ShaderKit {

// The texts of the built-in shaders that the data builder puts into the built-in resources.
// "Internal-ErrorShader.shader" (local ID 17): draws magenta; its first pass carries the OpenGL ES program
// whose sub-programs stand in for a pass that has no usable program.
const char* GetErrorShaderSource();
// "Internal-Clear.shader" (local ID 68): eight passes, pass i clearing colour (bit 0 of i), depth (bit 1) and
// stencil (bit 2) to the "_Color" colour, the quad's depth and the "_Stencil" reference.
const char* GetClearShaderSource();

}  // namespace ShaderKit
