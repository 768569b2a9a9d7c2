#pragma once

#include <cstdint>

class Object;
class TypeTree;

// Fills the tree with the description of the object's persistent fields: a root "Base" whose type is the
// class name, then one node per field in transfer order. Fields inside the object get byte offsets.
void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options);
