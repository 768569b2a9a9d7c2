#pragma once

// Shared between the object core's units; not for other libraries.

namespace ObjectInternal {

// The class-info map, the name map and the two bit arrays of the class registry.
void CreateClassTables();
void DestroyClassTables();

}  // namespace ObjectInternal
