#pragma once

// The engine classes the player library writes, for the player's module list (RegisterAllClasses).
void RegisterPlayerClasses();
