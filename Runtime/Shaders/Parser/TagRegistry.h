#pragma once

#include <string>

namespace ShaderKit {

// Tag names and tag values ("LIGHTMODE", "Queue", "Transparent") interned as small integers, compared
// without regard to ASCII case. Ids are 0, 1, 2 ... in order of first use and stay stable until shutdown,
// so every shader's tag maps hold only integers. Used on the main thread.
int TagNameToID(const std::string& text);
// "<unknown tag>" for an id never handed out.
std::string TagIDToName(int id);
// Empties the registry (the next id is 0 again) and frees the property-name and keyword registries.
void ResetTagRegistry();

}  // namespace ShaderKit
