#pragma once

// The names of the device's built-in shader parameters, by kind: the per-object matrices and vector the
// device computes for every draw, and the vectors, matrices and textures it keeps in its values block.
// A parameter is addressed by its index in its kind's list; aliases answer an existing index. The lists
// are constant tables, sorted once at compile time, so lookups are safe from any thread at any time.

enum BuiltinShaderInstanceMatrix {
  kShaderInstanceMatMVP = 0,
  kShaderInstanceMatMV = 1,
  kShaderInstanceMatObject2World = 2,
  kShaderInstanceMatWorld2Object = 3,
  kShaderInstanceMatTransMV = 4,
  kShaderInstanceMatInvTransMV = 5,
  kShaderInstanceMatTexture0 = 6,  // .. 13 for units 0-7
  kShaderInstanceMatNormalMatrix = 14,
  kShaderInstanceMatCount = 15
};

enum BuiltinShaderInstanceVector { kShaderInstanceVecScale = 0, kShaderInstanceVecCount = 1 };

enum BuiltinShaderVector {
  kShaderVecLightColor0 = 0,      // .. 7
  kShaderVecLightPosition0 = 8,   // .. 15
  kShaderVecSpotDirection0 = 16,  // .. 23
  kShaderVecLightAtten0 = 24,     // .. 31
  kShaderVecLightModelAmbient = 32,
  kShaderVecProjectionParams = 36,
  kShaderVecScreenParams = 37,
  kShaderVecTime = 63,
  kShaderVecFFColor = 101,
  kShaderVecTextureEnvColor0 = 102,  // .. 109
  kShaderVecFrontMaterialEmission = 110,
  kShaderVecFrontMaterialAmbient = 111,
  kShaderVecFrontMaterialDiffuse = 112,
  kShaderVecFrontMaterialSpecular = 113,
  kShaderVecFrontMaterialShininess = 114,
  kShaderVecAlphaTestReference = 115,
  kShaderVecFogColor = 116,
  kShaderVecFogParams = 117,
  kShaderVecCount = 118
};

enum BuiltinShaderMatrix {
  kShaderMatView = 0,
  kShaderMatProjection = 1,
  kShaderMatViewProjection = 2,
  kShaderMatCount = 15
};

enum { kShaderTexEnvCount = 14 };

// Index in the list, or -1 when the name (compared whole, case-sensitive) is not in it.
int GetBuiltinInstanceMatrixParamIndex(const char* name);
int GetBuiltinInstanceVectorParamIndex(const char* name);
int GetBuiltinVectorParamIndex(const char* name);
int GetBuiltinMatrixParamIndex(const char* name);
int GetBuiltinTexEnvParamIndex(const char* name);

// The list's own name of an index (never an alias); null outside the list.
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);
