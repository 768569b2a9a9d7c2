#pragma once

#include <cstdint>
#include <vector>

class GpuParamTable;

namespace ShaderKit {

class PropertySheet;

// What a recorded command stream must refresh later: values that came from the global sheet (1), from the
// device's built-ins (2) or from defaults (4), by where they sit in the value buffer.
struct GpuParamPatchRecorder {
  struct ValuePatch {
    int nameId;
    const void* source;  // null for defaults
    int offset;
  };
  struct TexturePatch {
    int nameId;
    int dimension;
    int offset;
    int flags;  // 1 the texture, 2 its scale-and-offset value came from outside the sheet
  };
  std::vector<ValuePatch> floats, vectors, matrices, buffers;
  std::vector<TexturePatch> textures;
  bool missingTexture = false;

  void ResetPatches();
};

// Writes the current value of every parameter into the packed value buffer (size: the table's value-buffer
// size), looked up in the sheet with global and built-in fallback: the value parameters (global list,
// then each uniform block's), then a texture slot per texture parameter, then a word per buffer. Makes the
// table ready first. Returns the end of what was written.
uint8_t* PrepareGpuParamValues(GpuParamTable& params, const PropertySheet* sheet, uint8_t* out,
                               GpuParamPatchRecorder* recorder);

}  // namespace ShaderKit
