#pragma once

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

class BuiltinShaderParamValues;
class GpuParamTable;
struct DeviceCaps;
struct VertexChannelBindings;

// The GLSL program routines the OpenGL ES devices share: compiling, logging, cutting stages out of one
// program text, attribute binding, uniform enumeration into a parameter table, cached uniform upload and
// the program-binary cache.

// Cached uniform values: one 16-byte entry per location, filled with all bits set so that the first upload
// of every value goes through.
class UniformCache {
 public:
  UniformCache() = default;
  ~UniformCache() { Free(); }
  UniformCache(const UniformCache&) = delete;
  UniformCache& operator=(const UniformCache&) = delete;

  void Allocate(int locationCount);
  void Free();
  // The entry of a location, or null outside the cache.
  uint8_t* Entry(int location) const;
  int Count() const { return m_Count; }

 private:
  uint8_t* m_Entries = nullptr;
  int m_Count = 0;
};

// Uploads N components (1-4) to a location unless the cache already holds them. Integer and bool
// parameters go through the integer form, each value converted with saturation.
void SetUniform(UniformCache& cache, bool isInteger, int location, int components, const float* value);

// The device's current program: glUseProgram only when it changes.
void UseProgram(GLuint program);
GLuint GetCurrentProgram();
// Forgets the current program (after foreign code or a context reset).
void InvalidateCurrentProgram();

enum GLSLObjectKind { kGLSLVertex = 0, kGLSLFragment = 1, kGLSLProgram = 2 };
bool CompileShader(GLuint shader, GLSLObjectKind kind, const std::string& text);
// Logs the object's info log as an error; with a source text also the failing stage and the source.
void LogGLSLError(GLuint object, GLSLObjectKind kind, const char* source);

// Cuts the block between "#ifdef " + define and its matching "#endif" out of source. remaining receives the
// text before the directive plus everything from the seventh character after "#endif". A missing or
// unmatched block gives an empty block and leaves remaining as the whole source.
std::string ExtractStageBlock(const char* define, const std::string& source, std::string& remaining);
// Binds the engine's attributes that the vertex text names to their fixed locations and their mesh channels
// to their inputs. False (reported) when one needs a location the device does not have.
bool BindProgramAttributes(const std::string& vertexText, VertexChannelBindings& bindings, GLuint program);
// Binds every active attribute of `from` at the same location in `to`.
void CopyAttributeBindings(GLuint to, GLuint from);
// Records the program's uniforms into the parameter table (the program must be current). With
// registerSamplers, samplers are set to consecutive units and recorded as texture parameters.
void EnumerateUniforms(GLuint program, GpuParamTable& params, bool registerSamplers);
// The highest uniform location the table refers to, for sizing a uniform cache; -1 when none.
int GetHighestUniformLocation(const GpuParamTable& params);
// Uploads the table's value parameters from the value stream (when given) or from the built-in values,
// and answers where the stream's texture slots start.
const uint8_t* ApplyProgramParameters(UniformCache& cache, const GpuParamTable& params,
                                      const BuiltinShaderParamValues& builtins, const uint8_t* valueStream);

// Inserts the default float precision after the fragment text's head (white space and "#" lines).
std::string AddFragmentPrecision(const std::string& fragmentText, bool highPrecision);

// The program-binary cache: used only on drivers that can return program binaries; the folder is the
// platform cache folder followed by "/OrvexShaderCache/", created when missing.
bool InitShaderCacheFolder(const DeviceCaps& caps);
const std::string& GetShaderCacheFolder();
void SetShaderCacheFolder(const std::string& folder);
// The cache file of a program text (a 32-character digest name inside the folder).
std::string GetProgramBinaryCachePath(const std::string& vertexText, const std::string& fragmentText);

// Float to integer as GL integer uniforms take it: NaN gives 0, values out of range the nearest limit.
int SaturatingFloatToInt(float value);
