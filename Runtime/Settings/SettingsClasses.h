#pragma once

// The engine classes the settings library writes, for the player's module list (RegisterAllClasses).
void RegisterSettingsClasses();
