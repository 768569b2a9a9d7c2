#pragma once

#include <cstddef>
#include <memory>

class Shader;
class ShaderErrors;

namespace ShaderKit {

class RuntimeShader;
class ShaderLookup;
struct ParserShader;

// Parses shader-kit text and builds the runtime shader for the running device. The parse tree comes back
// through parsed (null when the text did not parse); the result is null when the text did not parse, left
// errors, or no sub-shader can run ("No subshaders can run on this graphics card", a warning unless the
// text said Fallback Off). Main thread only.
RuntimeShader* ParseAndBuildShader(const char* text, size_t length, ShaderLookup& lookup,
                                   std::unique_ptr<ParserShader>& parsed, ShaderErrors& errors, int renderer);

// The runtime shader of a parse tree: default properties, sub-shaders (with UsePass resolved), fallback,
// pruning of what cannot run.
RuntimeShader* BuildRuntimeShader(const ParserShader& parsed, ShaderLookup& lookup, ShaderErrors& errors);

}  // namespace ShaderKit
