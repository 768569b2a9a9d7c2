#pragma once

// The colour space the player renders in: 0 gamma, 1 linear, -1 while there are no player settings.
// The player settings live far above this library, so they register how to read their setting (which
// already answers 0 when the device cannot render linear) when they come to exist, and pass null when
// they go away.
using ColorSpaceSettingSource = int (*)();

void SetColorSpaceSettingSource(ColorSpaceSettingSource source);
int GetActiveColorSpace();
