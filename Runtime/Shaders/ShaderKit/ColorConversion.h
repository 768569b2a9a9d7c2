#pragma once

namespace ShaderKit {

// sRGB transfer of one colour channel, as materials and property blocks convert colours for a linear
// colour space (alpha is never converted by the callers).
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
// Whether colours are stored linear: the player renders in linear colour space.
bool IsLinearColorSpace();

}  // namespace ShaderKit
