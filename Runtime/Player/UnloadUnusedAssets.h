#pragma once

// The asset collector: a stop-the-world mark and sweep over every live engine object. Roots are the scene's
// components, objects marked don't-save, the global managers, asset bundles and every engine object a live
// script object refers to; references are followed from them, and every asset (or object made at run time
// by a script) that stays unmarked is deleted. Scene game objects and transforms are never candidates.
// Runs on the main thread after every level load and when scripts ask for it, with the loading thread idle.
// Prints how many objects went and how long each phase took.
void UnloadUnusedAssets(bool afterLevelLoad);
