#pragma once

// Shared between the object core's units; not for other libraries.

namespace ObjectInternal {

// The class-info table, the name map and the derivation matrix of the class registry.
void CreateClassTables();
void DestroyClassTables();

}  // namespace ObjectInternal
