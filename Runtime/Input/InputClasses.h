#pragma once

// The engine classes the input library writes, for the player's module list (RegisterAllClasses).
void RegisterInputClasses();
