#pragma once

// The native side of OrvexEngine.Mathf: the sRGB transfer functions.
namespace MathfBindings {
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
}  // namespace MathfBindings
