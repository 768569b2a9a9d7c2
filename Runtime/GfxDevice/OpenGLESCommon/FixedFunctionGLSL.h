#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLSLPrograms.h"

class BuiltinShaderParamValues;
class UniformBufferSet;

// Fixed-function emulation for OpenGL ES: the device condenses its fixed-function state into a key, and the
// key into generated GLSL programs that are cached for the life of the process.

// One texture unit's fixed-function state.
struct FFTextureUnit {
  float matrix[16];
  float envColor[4];
  float bias;
  int textureName;
  uint32_t colorCombiner;
  uint32_t alphaCombiner;
  int dimension;
  int texGen;  // 0 none, 1 sphere map, 2 object linear, 3 eye linear, 4 cube reflect, 5 cube normal; -1 unset
  uint8_t identityMatrix;
  uint8_t projected;
  uint8_t texGenNeedsPosition;
  uint8_t texGenNeedsNormal;

  void Init();
  // Stores the mode and what the generated coordinate is made from (position for 2 and 3, normal for 1, 4,
  // 5).
  void SetTexGen(int mode);
};

// The fixed-function inputs a device keeps beside its texture units.
struct FFStateRecord {
  uint8_t lightingEnabled = 0;
  uint8_t specularEnabled = 0;
  uint8_t colorMaterial = 0;  // 0 off, 1 vertex colour is emission, 2 vertex colour is ambient and diffuse
  uint8_t hasVertexColor = 1;
  uint8_t alphaFunc = 255;  // CompareFunction; 255 not set
  int lightCount = 0;
  int lightType[8] = {1, 1, 1, 1, 1, 1, 1, 1};  // 0 spot, 1 directional, 2 point
  int primitiveType = 0;                        // 5 points
  int textureUnitCount = 0;
  int fogMode = -1;
};

struct FFProgramKey {
  enum Flags : uint16_t {
    kLighting = 0x01,
    kSpecular = 0x02,
    kAllLightsDirectional = 0x04,
    kPoints = 0x08,
    kNoVertexColor = 0x10,
    kColorMaterialAmbientDiffuse = 0x20,
    kColorMaterialEmission = 0x40
  };
  static constexpr int kMaxUnits = 8;

  uint32_t colorCombiner[kMaxUnits];
  uint32_t alphaCombiner[kMaxUnits];
  int32_t texGen[kMaxUnits];
  uint32_t lightTypes;
  uint32_t texMatrixBits;
  uint16_t flags;
  uint8_t cubeBits;
  uint8_t unitCount;
  uint8_t lightCount;
  int8_t fogMode;
  int8_t alphaFunc;

  bool NeedsMatrix(int unit) const { return (texMatrixBits & (1u << (2 * unit))) != 0; }
  bool IsProjected(int unit) const { return (texMatrixBits & (1u << (2 * unit + 1))) != 0; }
  bool IsCube(int unit) const { return (cubeBits & (1u << unit)) != 0; }
};

// Fills a key from a device's state and the current fog mode. With the alpha-test extension the device
// tests alpha itself and the key's alphaFunc is 0.
void BuildFixedFunctionKey(const FFStateRecord& state, const FFTextureUnit* units, int fogMode,
                           bool hasAlphaTestExtension, FFProgramKey& key);

// Orders of the three caches: each compares only the fields its text depends on.
struct FFProgramKeyLess {
  bool operator()(const FFProgramKey& a, const FFProgramKey& b) const;
};
struct FFVertexKeyLess {
  bool operator()(const FFProgramKey& a, const FFProgramKey& b) const;
};
struct FFFragmentKeyLess {
  bool operator()(const FFProgramKey& a, const FFProgramKey& b) const;
};

// The GLSL texts of a key; version 200 for OpenGL ES 2, 300 or more selects the OpenGL ES 3 form.
std::string GenerateFFVertexShader(const FFProgramKey& key, int version);
std::string GenerateFFFragmentShader(const FFProgramKey& key, int version);
// One combiner statement (channel 0 the whole colour, 1 .rgb, 2 .a) and one combiner argument.
void EmitCombiner(std::string& out, int unit, uint32_t combiner, int channel);
void EmitCombinerSource(std::string& out, int unit, int channel, int operand, int source);

// A linked fixed-function program with its uniforms. It does not own its shaders (the caches do).
// Destroying the object frees its memory only: its GL program lives as long as the context does, unless
// Destroy deletes it first.
class FFProgram {
 public:
  // Links the two shaders (program 0, logged, when linking fails) and records its uniforms.
  static std::unique_ptr<FFProgram> Create(GLuint vertexShader, GLuint fragmentShader);
  // Deletes the GL program.
  void Destroy();

  // Binds the program and uploads its parameters from the device's built-in values.
  void Apply(const BuiltinShaderParamValues& builtins, UniformBufferSet* uniformBuffers);

  GLuint GetGLProgram() const { return m_Program; }
  const GpuParamTable& GetParams() const { return m_Params; }

 private:
  FFProgram() = default;

  UniformCache m_Uniforms;
  GLuint m_Program = 0;
  GLuint m_VertexShader = 0;
  GLuint m_FragmentShader = 0;
  GpuParamTable m_Params;
};

// The three process-wide caches of one device kind. Entries stay until the GL context is reset.
struct FFProgramCaches {
  std::map<FFProgramKey, std::unique_ptr<FFProgram>, FFProgramKeyLess> programs;
  std::map<FFProgramKey, GLuint, FFVertexKeyLess> vertexShaders;
  std::map<FFProgramKey, GLuint, FFFragmentKeyLess> fragmentShaders;

  // The program of a key, generating (language `version`) and linking whatever is missing.
  FFProgram& FindOrCreate(const FFProgramKey& key, int version);
  // Deletes every shader and program and empties the caches (the context was reset).
  void Clear();
};
