#pragma once

// The engine classes of the mesh library, for the player's module list (RegisterAllClasses).
void RegisterMeshClasses();
