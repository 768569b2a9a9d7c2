#pragma once

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLSLPrograms.h"

class GpuParamTable;
class GpuProgramCreationRecord;
struct VertexChannelBindings;

// A GLSL program of the OpenGL ES devices, made from one text that holds both stages between "#ifdef
// VERTEX" and "#ifdef FRAGMENT" blocks. Variant 0 is built at construction; the fog variants (1 linear,
// 2 exp, 3 exp2) are built from the kept stage texts on first demand by patching fog code in. A program that
// fails to build stays marked not supported; a fog variant that fails is never retried and falls back to 0.
class GlslGpuProgramGLES final : public GpuProgramGL {
 public:
  static constexpr int kFogVariantCount = 4;

  // Compiles variant 0 into the record's parameters and channel bindings.
  GlslGpuProgramGLES(const std::string& text, GpuProgramCreationRecord& record);
  ~GlslGpuProgramGLES() override;

  void ApplyGpuProgram() override {}

  // The fog mode whose program is usable, building it into `params` on first use; 0 when the mode cannot
  // be had.
  int GetFogVariant(int fogMode, GpuParamTable& params, VertexChannelBindings& bindings);
  // Binds the variant of the device's fog mode and uploads the values of the stream, the textures and the
  // fog uniforms. Returns the variant used; 0 with no program.
  int Apply(const GpuParamTable& params, const uint8_t* valueStream);

  GLuint GetGLProgram(int variant) const { return m_Variants[variant].program; }
  UniformCache& GetUniformCache(int variant) { return m_Variants[variant].uniforms; }
  bool HasVariant(int variant) const { return m_Variants[variant].program != 0; }

 private:
  struct Variant {
    GLuint program = 0;
    UniformCache uniforms;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    int fogColorLocation = -1;
    int fogParamsLocation = -1;
    bool patchFailed = false;
  };

  bool BuildVariant(int variant, const std::string& vertexText, const std::string& fragmentText,
                    VertexChannelBindings& bindings);
  bool LoadCachedBinary(Variant& variant, int index, const std::string& path, const std::string& vertexText,
                        VertexChannelBindings& bindings);
  bool CompileAndLink(Variant& variant, int index, const std::string& vertexText,
                      const std::string& fragmentText, VertexChannelBindings& bindings);
  void FinishVariant(Variant& variant, GpuParamTable& params);
  static void DeleteVariant(Variant& variant);

  Variant m_Variants[kFogVariantCount];
  std::string m_VertexText;
  std::string m_FragmentText;
};

// The program creator the OpenGL ES 2 device registers with the program factory.
GpuProgram* CreateGlslGpuProgramGLES(const std::string& text, GpuProgramCreationRecord& record);
