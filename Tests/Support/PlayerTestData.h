#pragma once

#include <string>

// The Data folder the player's tests run on:
//
//   index  level file  short name  contents
//   0      mainData    Main        "Root" with a child "Child"; "Lamp" (lightmap 2); lightmaps: dual, three
//   1      level0      Menu        "Menu Title"
//   2      level1      menu        "Other Menu Title" (no shared-assets file)
//   3      level2      Lit         "Lit Floor" (lightmap 0), "Lit Pillar" (1), "Unlit"; lightmaps: dual, two
//   4      level3      LitRNM      "RNM Floor" (lightmap 0); lightmaps: RNM, one
//
// with every global manager in "mainData" and the primitive meshes in the built-in resources. Writing needs
// the engine's classes, which a process registers only once, when its player starts: the folder is written
// by a child process of its own. Empty on success, else what went wrong.
std::string WritePlayerTestDataInChild(const std::string& folder);
// The demo Data folder (Tools/DataBuilder/DemoData.h), written the same way.
std::string WriteDemoDataInChild(const std::string& folder);
