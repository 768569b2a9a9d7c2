#pragma once

// Constants shared by the math library. The float values are written as the floats the engine has always
// used, so angle wrapping and comparisons give the same results bit for bit.

inline constexpr float kPI = 3.1415927f;
inline constexpr float kHalfPI = 1.5707964f;
inline constexpr float kThreeHalvesPI = 4.712389f;
inline constexpr float kTwoPI = 6.2831855f;

// Below this length a vector counts as zero: normalising it would amplify noise into a direction.
inline constexpr float kVectorEpsilon = 1e-5f;
