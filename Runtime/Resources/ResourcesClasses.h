#pragma once

// The engine classes the resources library writes, for the player's module list (RegisterAllClasses).
void RegisterResourcesClasses();
