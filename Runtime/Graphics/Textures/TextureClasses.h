#pragma once

// The engine classes of the texture library, for the player's module list (RegisterAllClasses). Also
// installs what the device's resource reload does with textures.
void RegisterTextureClasses();
