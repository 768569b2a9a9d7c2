#pragma once

// The engine classes of scene rendering, for the player's module list (RegisterAllClasses).
void RegisterCameraClasses();
