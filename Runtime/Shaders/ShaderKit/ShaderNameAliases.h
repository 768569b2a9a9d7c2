#pragma once

namespace ShaderKit {

// The name a shader now has for one of its old names (several begin with a blank: " Diffuse" is "Diffuse");
// null for any other text. Exact, case-sensitive. Used by the name lookups of the script mapper and of baked
// shaders.
const char* LookupShaderNameAlias(const char* name);

}  // namespace ShaderKit
