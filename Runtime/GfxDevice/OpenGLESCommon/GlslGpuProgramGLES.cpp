#include "Runtime/GfxDevice/OpenGLESCommon/GlslGpuProgramGLES.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Shaders/GLSLUtilities.h"
#include "Runtime/Core/Shaders/ShaderFog.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"

namespace {

constexpr size_t kBinaryFormatBytes = sizeof(GLenum);

bool IsLinked(GLuint program) {
  GLint linked = GL_FALSE;
  gGL.GetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked == GL_TRUE;
}

std::vector<char> ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteProgramBinary(GLuint program, const std::string& path) {
  GLint length = 0;
  gGL.GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH_OES, &length);
  if (length <= 0) return;
  std::vector<char> buffer(static_cast<size_t>(length) + kBinaryFormatBytes);
  GLenum format = 0;
  GLsizei written = 0;
  gGL.GetProgramBinary(program, length, &written, &format, buffer.data() + kBinaryFormatBytes);
  std::memcpy(buffer.data(), &format, kBinaryFormatBytes);
  // A cache file that cannot be written is skipped: the next run compiles from source again.
  std::ofstream(path, std::ios::binary)
      .write(buffer.data(), static_cast<std::streamsize>(kBinaryFormatBytes + static_cast<size_t>(written)));
}

bool UsesVertexTextures(const std::string& vertexText) {
  return vertexText.find("texture2D") != std::string::npos || vertexText.find("tex2D") != std::string::npos;
}

// The cube-LOD rewrite for drivers whose lod extension is broken: "EXT" after "textureCubeLod" becomes
// three blanks, after "textureCubeGrad" "ARB".
std::string RewriteCubeLod(std::string text) {
  for (size_t at = text.find("textureCube"); at != std::string::npos; at = text.find("textureCube", at + 1)) {
    const size_t suffix = at + std::strlen("textureCube");
    if (text.compare(suffix, 6, "LodEXT") == 0) text.replace(suffix + 3, 3, "   ");
    if (text.compare(suffix, 7, "GradEXT") == 0) text.replace(suffix + 4, 3, "ARB");
  }
  return text;
}

void RegisterUniformBlocks(const GpuParamTable& params) {
  for (const GpuParamTable::UniformBlock& block : params.GetUniformBlocks())
    GetRealGfxDevice().SetConstantBufferInfo(block.nameId, block.size);
}

}  // namespace

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, GpuProgramCreationRecord& record) {
  m_Kind = kKindGLSL;
  m_SourceText = text;
  if (text.empty()) return;
  m_NotSupported = true;
  std::string common;
  const std::string vertexBlock = ExtractStageBlock("VERTEX", text, common);
  std::string commonWithoutStages;
  const std::string fragmentBlock = ExtractStageBlock("FRAGMENT", common, commonWithoutStages);
  m_VertexText = commonWithoutStages + vertexBlock;
  m_FragmentText = commonWithoutStages + fragmentBlock;
  if (!BuildVariant(0, m_VertexText, m_FragmentText, record.GetChannelBindings())) {
    PrintfConsole("Warning: Creation of shader '%s' failed.", ShaderKit::CurrentShaderName().c_str());
    return;
  }
  GpuParamTable& params = record.GetParams();
  UseProgram(m_Variants[0].program);
  FinishVariant(m_Variants[0], params);
  if (static_cast<int>(params.GetTextureParams().size()) > GetDeviceCaps().maxTexImageUnits) {
    PrintfConsole("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.",
                  ShaderKit::CurrentShaderName().c_str());
    return;
  }
  m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES() {
  for (Variant& variant : m_Variants)
    DeleteVariant(variant);
}

void GlslGpuProgramGLES::DeleteVariant(Variant& variant) {
  if (variant.vertexShader != 0) gGL.DeleteShader(variant.vertexShader);
  if (variant.fragmentShader != 0) gGL.DeleteShader(variant.fragmentShader);
  if (variant.program != 0) gGL.DeleteProgram(variant.program);
  if (variant.program != 0 && GetCurrentProgram() == variant.program) InvalidateCurrentProgram();
  variant.vertexShader = variant.fragmentShader = variant.program = 0;
  variant.uniforms.Free();
}

bool GlslGpuProgramGLES::BuildVariant(int index, const std::string& vertexText,
                                      const std::string& fragmentText, VertexChannelBindings& bindings) {
  Variant& variant = m_Variants[index];
  const bool useCache = GetDeviceCaps().useProgramBinaryCache;
  const std::string cachePath =
      useCache ? GetProgramBinaryCachePath(vertexText, fragmentText) : std::string();
  if (useCache && LoadCachedBinary(variant, index, cachePath, vertexText, bindings)) return true;
  if (!CompileAndLink(variant, index, vertexText, fragmentText, bindings)) return false;
  if (useCache) WriteProgramBinary(variant.program, cachePath);
  return true;
}

bool GlslGpuProgramGLES::LoadCachedBinary(Variant& variant, int index, const std::string& path,
                                          const std::string& vertexText, VertexChannelBindings& bindings) {
  const std::vector<char> file = ReadWholeFile(path);
  // A file too short to hold its format word is not a cached binary.
  if (file.size() < kBinaryFormatBytes) return false;
  GLenum format = 0;
  std::memcpy(&format, file.data(), kBinaryFormatBytes);
  variant.program = gGL.CreateProgram();
  const bool bound = index == 0 ? BindProgramAttributes(vertexText, bindings, variant.program)
                                : (CopyAttributeBindings(variant.program, m_Variants[0].program), true);
  if (bound) {
    gGL.ProgramBinary(variant.program, format, file.data() + kBinaryFormatBytes,
                      static_cast<GLint>(file.size() - kBinaryFormatBytes));
    if (IsLinked(variant.program)) return true;
  }
  gGL.DeleteProgram(variant.program);
  variant.program = 0;
  return false;
}

bool GlslGpuProgramGLES::CompileAndLink(Variant& variant, int index, const std::string& vertexText,
                                        const std::string& fragmentText, VertexChannelBindings& bindings) {
  const DeviceCaps& caps = GetDeviceCaps();
  if (caps.maxVertexTextureUnits == 0 && UsesVertexTextures(vertexText)) {
    ErrorString(FormatString("GLES20: %s:\n", ShaderKit::CurrentShaderName().c_str()));
    ErrorString("GLES20: vprog textures are used, but not supported.\n");
    return false;
  }
  variant.program = gGL.CreateProgram();
  variant.vertexShader = gGL.CreateShader(GL_VERTEX_SHADER);
  if (index == 0)
    BindProgramAttributes(vertexText, bindings, variant.program);
  else
    CopyAttributeBindings(variant.program, m_Variants[0].program);
  bool compiled = CompileShader(variant.vertexShader, kGLSLVertex, vertexText);
  variant.fragmentShader = gGL.CreateShader(GL_FRAGMENT_SHADER);
  const std::string fragment = AddFragmentPrecision(fragmentText, caps.fragmentHighp);
  if (compiled && !CompileShader(variant.fragmentShader, kGLSLFragment, fragment)) {
    compiled = false;
    const bool lodCalls = fragment.find("textureCubeLodEXT") != std::string::npos ||
                          fragment.find("textureCubeGradEXT") != std::string::npos;
    if (caps.cubeLodWorkaround && lodCalls) {
      PrintfConsole("textureCubeLodEXT or textureCubeGradEXT usage detected.\n");
      PrintfConsole("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n");
      PrintfConsole(
          "replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a "
          "workaround.\n");
      compiled = CompileShader(variant.fragmentShader, kGLSLFragment, RewriteCubeLod(fragment));
    }
  }
  if (compiled) {
    gGL.AttachShader(variant.program, variant.vertexShader);
    gGL.AttachShader(variant.program, variant.fragmentShader);
    gGL.LinkProgram(variant.program);
    if (IsLinked(variant.program)) return true;
    LogGLSLError(variant.program, kGLSLProgram, nullptr);
  }
  DeleteVariant(variant);
  return false;
}

int GlslGpuProgramGLES::GetFogVariant(int fogMode, GpuParamTable& params, VertexChannelBindings& bindings) {
  if (fogMode <= 0 || fogMode >= kFogVariantCount) return 0;
  Variant& variant = m_Variants[fogMode];
  if (variant.patchFailed || m_FragmentText.empty()) return 0;
  if (variant.program != 0) return fogMode;
  std::string vertexText = m_VertexText;
  std::string fragmentText = m_FragmentText;
  if (!PatchShaderFog(vertexText, fragmentText, fogMode, HasRoomForFogVaryings(vertexText))) {
    PrintfConsole("failed to patch fog code into shader");
    variant.patchFailed = true;
    return 0;
  }
  if (!BuildVariant(fogMode, vertexText, fragmentText, bindings)) {
    variant.patchFailed = true;
    return 0;
  }
  UseProgram(variant.program);
  FinishVariant(variant, params);
  return fogMode;
}

void GlslGpuProgramGLES::FinishVariant(Variant& variant, GpuParamTable& params) {
  EnumerateUniforms(variant.program, params, true);
  RegisterUniformBlocks(params);
  variant.fogParamsLocation = gGL.GetUniformLocation(variant.program, "_orvex_FogParams");
  variant.fogColorLocation = gGL.GetUniformLocation(variant.program, "_orvex_FogColor");
  params.Prepare();
  const int highest =
      std::max({GetHighestUniformLocation(params), variant.fogParamsLocation, variant.fogColorLocation});
  variant.uniforms.Allocate(highest + 1);
}

int GlslGpuProgramGLES::Apply(const GpuParamTable& params, const uint8_t* valueStream) {
  if (m_Variants[0].program == 0) return 0;
  GfxDevice& device = GetRealGfxDevice();
  const FogSettings& fog = device.GetFogParams();
  const int fogMode = fog.mode > 0 && fog.mode < kFogVariantCount ? fog.mode : 0;
  const int index = m_Variants[fogMode].program != 0 ? fogMode : 0;
  Variant& variant = m_Variants[index];
  UseProgram(variant.program);
  const uint8_t* textures =
      ApplyProgramParameters(variant.uniforms, params, device.GetBuiltinParamValues(), valueStream);
  if (textures != nullptr) {
    for (const GpuParamTable::TextureParameter& texture : params.GetTextureParams()) {
      TexEnvData stage;
      std::memcpy(&stage, textures, sizeof(stage));
      GfxDevice::ApplyTexEnvStage(texture.unit, texture.samplerUnit, stage);
      textures += GpuParamTable::kTextureValueSize;
    }
  }
  if (index > 0) {
    SetUniform(variant.uniforms, false, variant.fogColorLocation, 4, fog.color);
    const float range = fog.end - fog.start;
    const float scale = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
    const bool linear = index == kFogLinear;
    const float fogParams[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, linear ? -scale : 0.0f,
                                linear ? scale * fog.end : 0.0f};
    SetUniform(variant.uniforms, false, variant.fogParamsLocation, 4, fogParams);
  }
  return index;
}

GpuProgram* CreateGlslGpuProgramGLES(const std::string& text, GpuProgramCreationRecord& record) {
  return new GlslGpuProgramGLES(text, record);
}
