#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Shaders/Core/TexEnv.h"

struct TexEnvData;

namespace ShaderKit {

// Where a property lookup found its value.
enum PropertyLookupStatus : int {
  kFoundInSheet = 0,
  kFoundInGlobalSheet = 1,
  kFoundBuiltin = 2,  // a built-in device parameter (ids of the built-in kinds)
  kNoProperty = 3,    // the property id was -1
  kNotFound = 4       // a default value
};

// Live property values by property id: floats, vectors, float arrays (matrices) and texture slots. Lookups
// fall back to the global sheet, then to the current device's built-in values, then to defaults.
// (Least form until the shader kit is written: values are set directly by their owners.)
class PropertySheet {
 public:
  void SetFloat(int nameId, float value) { m_Floats[nameId] = value; }
  void SetVector(int nameId, const float value[4]);
  void SetFloatArray(int nameId, const float* values, int count);
  void SetMatrix(int nameId, const Matrix4x4f& matrix) { SetFloatArray(nameId, matrix.m_Data, 16); }
  // The texture slot of the id, made in its default state on first use.
  TexEnv& GetOrCreateTexEnv(int nameId) { return m_TexEnvs[nameId]; }

  const float* FindFloat(int nameId) const;
  const float* FindVector(int nameId) const;
  const float* FindFloatArray(int nameId, int& count) const;
  const TexEnv* FindTexEnv(int nameId) const;

  // A float (A) or a vector of four floats (B) with global and built-in fallback; never null.
  static const float* LookupWithGlobalFallbackA(const PropertySheet* sheet, int nameId, int& status);
  static const float* LookupWithGlobalFallbackB(const PropertySheet* sheet, int nameId, int& status);
  // A float array (matrices): at least `minimumCount` floats readable; count receives the stored count.
  static const float* LookupFloatArrayWithGlobalFallback(const PropertySheet* sheet, int nameId, int& count,
                                                         int& status);
  // A texture slot; the default slot of the dimension when none has the id.
  static const TexEnv& LookupTexEnvWithGlobalFallback(const PropertySheet* sheet, int nameId, int dimension,
                                                      int& status);

 private:
  std::map<int, float> m_Floats;
  std::map<int, std::vector<float>> m_Vectors;  // four floats each, or arrays
  std::map<int, TexEnv> m_TexEnvs;
};

// The one process-wide sheet the lookups fall back to.
PropertySheet& GetGlobalPropertySheet();

// The texture slot of a combiner stage's texture property: sheet, global sheet, built-ins, default.
const TexEnv& GetStageTexEnv(int textureProperty, const PropertySheet* sheet);
// Resolves a slot into the record devices bind: texture ID, dimension and tex-gen bits, mip bias and the
// texture matrix (from the slot's placement, or the property `scaleOffsetProperty` when not -1).
void PrepareTexEnvData(const TexEnv& texEnv, int scaleOffsetProperty, const PropertySheet* sheet,
                       TexEnvData& out);

// One stage of a fixed-function texture-combiner pass as the shader parser records it.
struct ParserTextureStage {
  int textureProperty = -1;
  // Each constant-colour component: its literal value, or the float property id when not -1.
  float constantColor[4] = {0, 0, 0, 0};
  int constantColorProperties[4] = {-1, -1, -1, -1};
  // The whole constant colour as one vector property, or -1.
  int constantColorVector = -1;
  uint32_t colorCombiner = 0;
  uint32_t alphaCombiner = 0;
};

}  // namespace ShaderKit
