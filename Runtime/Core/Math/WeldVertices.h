#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3.h"

// Per-vertex data that must agree, besides the position, for two vertices to be one: a float compared
// within 1e-6 and four words compared exactly.
struct WeldVertexAttribute {
  float key;
  uint32_t words[4];
};

// Merges vertices of equal position (and equal attributes, when given) so that collision meshes carry each
// point once. Kept vertices move to the front in their first-seen order and both arrays shrink to them;
// every 16-bit index is rewritten, and remap (when given) receives, per input vertex, the kept vertex it
// became. False, with nothing changed but remap, when no vertex was a duplicate.
bool WeldVertices(std::vector<Vector3f>& positions, std::vector<WeldVertexAttribute>* attributes,
                  std::vector<uint16_t>& indices, std::vector<uint16_t>* remap);
