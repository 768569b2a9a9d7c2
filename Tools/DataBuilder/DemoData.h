#pragma once

#include <string>

// The demo the README's run command plays. Level 0, "Main" (in "mainData" with the global managers), holds a
// camera, a ground, a crate, a spinner and the script that adds level 1, "Arena" ("level0"), to it: a floor
// and a pillar that sample the arena's two lightmaps. Their meshes come from the built-in resources,
// their material and textures from the levels' shared-assets files. The engine's classes must be registered
// in the calling process; the objects made for writing are destroyed again.
bool WriteDemoDataFolder(const std::string& folder, std::string& error);
