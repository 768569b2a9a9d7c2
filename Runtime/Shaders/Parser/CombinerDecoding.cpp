#include "Runtime/Shaders/Parser/CombinerDecoding.h"

DecodedCombiner DecodeCombiner(uint32_t word, bool allowSignedMultiplyAdd) {
  DecodedCombiner decoded;
  decoded.source[0] = static_cast<int>((word >> 16) & 3);
  decoded.modifier[0] = static_cast<int>((word >> 18) & 0x3F);
  decoded.source[1] = static_cast<int>(word & 3);
  decoded.modifier[1] = static_cast<int>((word >> 2) & 0x3F);
  decoded.scale = static_cast<int>(word >> 24);
  if ((word & 0x8000u) == 0) {
    decoded.operation = static_cast<int>((word >> 8) & 0xFF);
    return decoded;
  }
  // Lerp and the three-operand forms: the middle source sits in the operation byte; its alpha is always
  // read, its one-minus flag kept.
  decoded.source[2] = static_cast<int>((word >> 8) & 3);
  decoded.modifier[2] = 1 | static_cast<int>(((word >> 11) & 3) << 1);
  switch ((word >> 13) & 3) {
    case 0:
      decoded.operation = DecodedCombiner::kLerp;
      break;
    case 1:
      decoded.operation = DecodedCombiner::kMultiplyAdd;
      break;
    case 3:
      decoded.operation = DecodedCombiner::kMultiplySubtract;
      break;
    default:
      decoded.operation =
          allowSignedMultiplyAdd ? DecodedCombiner::kMultiplyAddSigned : DecodedCombiner::kLerp;
      break;
  }
  return decoded;
}
