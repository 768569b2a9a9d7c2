#pragma once

class Object;

// Objects that scripts asked to keep when a new level loads (DontDestroyOnLoad). A component stands for its
// game object, and a kept game object keeps its whole hierarchy. Main thread only, like level loading.
void KeepOnLevelLoad(Object& object);
// Whether the object, its game object or one of that game object's ancestors was kept.
bool IsKeptOnLevelLoad(Object& object);
