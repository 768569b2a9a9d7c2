#pragma once

// The engine classes the scripting bridge writes, for the player's module list (RegisterAllClasses).
void RegisterScriptingClasses();
