#pragma once

#include <cstddef>
#include <memory>
#include <string>

class ShaderErrors;

namespace ShaderKit {

struct ParserShader;

// Parses shader-kit text (length bytes, not necessarily terminated; a UTF-8 byte-order mark is skipped)
// into its parse tree. Compiled sub-programs labelled for other platforms than the renderer's are left
// out. Null on a syntax error; every message goes to errors. Main thread only: one parse at a time.
std::unique_ptr<ParserShader> ParseShaderSource(const char* text, size_t length, int renderer,
                                                ShaderErrors& errors);

// Whether a sub-program labelled with these platform names is not meant for the renderer: only renderers
// with a platform name filter ("gles " for OpenGL ES 2, with its blank), by plain substring search.
bool IsSubProgramExcluded(int renderer, const char* label);

// The name the last parse read from its Shader statement; kept until the next parse (warnings of the
// runtime build quote it).
std::string& CurrentShaderName();

}  // namespace ShaderKit
