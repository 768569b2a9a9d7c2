#pragma once

#include <functional>
#include <string>
#include <vector>

class Object;

// The player tests run against a player started as the platform layer starts it, on the player test Data
// folder (Tests/Support/PlayerTestData.h). Each test process starts its own player.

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
