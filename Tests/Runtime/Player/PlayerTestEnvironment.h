#pragma once

#include <functional>
#include <string>
#include <vector>

class Object;

// The player tests run against a player started as the platform layer starts it, on a Data folder written
// for them (PlayerTestData.cpp):
//
//   index  level file  short name  contents
//   0      mainData    Main        "Root" with a child "Child"; "Lamp" (lightmap 2); lightmaps: dual, three
//   1      level0      Menu        "Menu Title"
//   2      level1      menu        "Other Menu Title" (no shared-assets file)
//   3      level2      Lit         "Lit Floor" (lightmap 0), "Lit Pillar" (1), "Unlit"; lightmaps: dual, two
//   4      level3      LitRNM      "RNM Floor" (lightmap 0); lightmaps: RNM, one
//
// Meshes come from the built-in resources (Cube, Cylinder, Sphere, Capsule, Plane, Quad at their local IDs).
// Each test process starts its own player (ctest runs every test alone).

// What the test receivers (components of class OcclusionPortal) were sent: "OnApplicationPause 1", ...
std::vector<std::string>& ReceivedMessages();
// Called with each message a test receiver records, after recording it (a script's handler).
std::function<void(const std::string&)>& ReceivedMessageHook();
// A game object with a test receiver.
Object& MakeReceiver(const char* name);

// The active game object of that name, or null.
Object* FindGameObject(const char* name);
// Runs frames of the player loop until done() answers true or about 10 s have passed; false on timeout.
bool RunFramesUntil(const std::function<bool()>& done);
