#pragma once

#include <cstdint>

// A texture stage's packed combiner word (ParserTextureStage) unpacked into an operation with up to three
// arguments, for devices that generate fixed-function shader code. Argument 0 is source A, 1 the word's low
// byte (B, or C of the three-operand forms), 2 the factor of a Lerp or the middle operand of A*B+C.
struct DecodedCombiner {
  enum Operation {
    kSelect = 0,             // X
    kModulate = 1,           // X * Y
    kAdd = 2,                // X + Y
    kAddSigned = 3,          // X + Y - 0.5
    kSubtract = 4,           // X - Y
    kLerp = 5,               // X * f + Y * (1 - f), f the alpha of Z
    kDot3 = 6,               // dot3 of X and Y
    kDot3Rgba = 7,           // dot3 written to all four channels
    kMultiplyAdd = 8,        // X * Z + Y
    kMultiplySubtract = 9,   // X * Z - Y
    kMultiplyAddSigned = 10  // X * Z +- Y
  };
  // Sources: 0 previous, 1 texture, 2 constant, 3 primary. Modifier bits: 1 the source's alpha, 2 one
  // minus the source.
  int operation = kSelect;
  int source[3] = {0, 0, 0};
  int modifier[3] = {0, 0, 0};
  int scale = 1;
};

// allowSignedMultiplyAdd false turns the signed multiply-add form into a Lerp.
DecodedCombiner DecodeCombiner(uint32_t word, bool allowSignedMultiplyAdd);
