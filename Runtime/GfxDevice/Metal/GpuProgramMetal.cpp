#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"

#include <sstream>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

namespace {

constexpr size_t kSourceStart = 9;  // the 8-character stage tag and one separator
constexpr int kFogModes = 4;
constexpr int kVertexFogBuffer = 6;
constexpr int kFragmentFogBuffer = 1;
constexpr const char* kUniformParameter = "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]";
constexpr const char* kReturn = "return _mtl_o;";

std::string SourceOf(const std::string& text) {
  return text.size() > kSourceStart ? text.substr(kSourceStart) : std::string();
}

bool InsertBefore(std::string& text, const std::string& anchor, const std::string& insertion) {
  const size_t at = text.find(anchor);
  if (at == std::string::npos) return false;
  text.insert(at, insertion);
  return true;
}

bool AddFogVarying(std::string& text, const std::string& structStart) {
  const size_t start = text.find(structStart);
  if (start == std::string::npos) return false;
  const size_t end = text.find("};", start);
  if (end == std::string::npos) return false;
  text.insert(end, "  half fogVar;\n");
  return true;
}

std::string FogBufferParameter(int index) {
  return "constant metalFogStruct& _mtl_fog [[buffer(" + std::to_string(index) + ")]], ";
}

const char* VertexFogComputation(int fogMode) {
  switch (fogMode) {
    case 1:
      return "  _mtl_o.fogVar = saturate (_mtl_fog.fogParams.z * _mtl_o.gl_Position.z + "
             "_mtl_fog.fogParams.w);\n";
    case 2:
      return "  float _patchFog = _mtl_fog.fogParams.y * _mtl_o.gl_Position.z;\n"
             "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
    case 3:
      return "  float _patchFog = _mtl_fog.fogParams.x * _mtl_o.gl_Position.z;\n"
             "  _patchFog = _patchFog * _patchFog;\n"
             "  _mtl_o.fogVar = saturate (exp2(-_patchFog));\n";
    default:
      return nullptr;
  }
}

}  // namespace

std::shared_ptr<mtl::Library> CompileMetalLibrary(const mtl::Device& device, const std::string& source) {
  mtl::Error error;
  std::shared_ptr<mtl::Library> library = device.NewLibraryWithSource(source, &error);
  if (!error.localizedDescription.empty() || !error.localizedFailureReason.empty()) {
    PrintfConsole("%s\n%s\n\n",
                  error.localizedDescription.empty() ? "<unknown>" : error.localizedDescription.c_str(),
                  error.localizedFailureReason.c_str());
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);)
      PrintfConsole("%.1023s\n", line.c_str());
  }
  return library;
}

bool PatchVertexFog(std::string& text, int fogMode) {
  const char* computation = VertexFogComputation(fogMode);
  return computation != nullptr &&
         InsertBefore(text, "vertex xlatMtlShaderOutput", "struct metalFogStruct { float4 fogParams; };\n") &&
         InsertBefore(text, kUniformParameter, FogBufferParameter(kVertexFogBuffer)) &&
         AddFogVarying(text, "struct xlatMtlShaderOutput {") &&
         text.find("float4 gl_Position [[position]]") != std::string::npos &&
         InsertBefore(text, kReturn, computation);
}

bool PatchFragmentFog(std::string& text) {
  return InsertBefore(text, "fragment xlatMtlShaderOutput", "struct metalFogStruct { half4 fogColor; };\n") &&
         InsertBefore(text, kUniformParameter, FogBufferParameter(kFragmentFogBuffer)) &&
         AddFogVarying(text, "struct xlatMtlShaderInput {") &&
         text.find("half4 _glesFragData_0 [[color(0)]]") != std::string::npos &&
         InsertBefore(
             text, kReturn,
             "  _mtl_o._glesFragData_0.rgb = mix (_mtl_fog.fogColor.rgb, _mtl_o._glesFragData_0.rgb, "
             "_mtl_i.fogVar);\n");
}

GpuProgramMetal::GpuProgramMetal(std::shared_ptr<const mtl::Device> device, Stage stage, std::string source)
    : m_Device(std::move(device)), m_Stage(stage), m_Source(std::move(source)) {
  m_Kind = kKindMetal;
}

bool GpuProgramMetal::FetchFunction(const mtl::Library& library, const std::string& entry, int variant) {
  std::shared_ptr<mtl::Function> function = library.NewFunctionWithName(entry);
  if (function == nullptr) {
    PrintfConsole("Metal: Failed to get shader entry point '%s'\n", entry.c_str());
    return false;
  }
  m_Functions.byFogMode[static_cast<size_t>(variant)] = std::move(function);
  return true;
}

std::unique_ptr<GpuProgramMetal> GpuProgramMetal::FromText(std::shared_ptr<const mtl::Device> device,
                                                           const std::string& text) {
  const Stage stage = text.rfind("metal_vs", 0) == 0 ? kVertex : kFragment;
  std::unique_ptr<GpuProgramMetal> program(new GpuProgramMetal(std::move(device), stage, text));
  program->m_Library = CompileMetalLibrary(*program->m_Device, SourceOf(text));
  if (program->m_Library == nullptr || !program->FetchFunction(*program->m_Library, kEntryPoint, 0))
    program->SetNotSupported();
  return program;
}

std::unique_ptr<GpuProgramMetal> GpuProgramMetal::FromSource(std::shared_ptr<const mtl::Device> device,
                                                             Stage stage, const std::string& source,
                                                             const std::string& entry) {
  std::shared_ptr<mtl::Library> library = CompileMetalLibrary(*device, source);
  if (library == nullptr) return nullptr;
  return FromLibrary(std::move(device), stage, std::move(library), entry);
}

std::unique_ptr<GpuProgramMetal> GpuProgramMetal::FromLibrary(std::shared_ptr<const mtl::Device> device,
                                                              Stage stage,
                                                              std::shared_ptr<mtl::Library> library,
                                                              const std::string& entry) {
  std::unique_ptr<GpuProgramMetal> program(new GpuProgramMetal(std::move(device), stage, library->Source()));
  program->m_Library = std::move(library);
  program->m_Functions.name = entry;
  if (!program->FetchFunction(*program->m_Library, entry, 0)) return nullptr;
  return program;
}

const MetalProgramFunctions& GpuProgramMetal::GetFunctions(int fogMode) {
  if (fogMode > 0 && fogMode < kFogModes && m_Functions.byFogMode[static_cast<size_t>(fogMode)] == nullptr &&
      !FogVariantFailed(fogMode))
    BuildFogVariant(fogMode);
  return m_Functions;
}

void GpuProgramMetal::BuildFogVariant(int fogMode) {
  std::string patched = m_Source;
  const bool ok = m_Stage == kVertex ? PatchVertexFog(patched, fogMode) : PatchFragmentFog(patched);
  std::shared_ptr<mtl::Library> library = ok ? CompileMetalLibrary(*m_Device, SourceOf(patched)) : nullptr;
  if (library != nullptr && FetchFunction(*library, kEntryPoint, fogMode)) return;
  // Drawn without fog from now on; the variant is not tried again.
  m_FailedFogVariants |= 1u << fogMode;
  m_Functions.byFogMode[static_cast<size_t>(fogMode)] = m_Functions.byFogMode[0];
}

GpuProgram* CreateGpuProgramMetal(const std::string& text, GpuProgramCreationRecord&) {
  auto& device = static_cast<GfxDeviceMetal&>(GetRealGfxDevice());
  return GpuProgramMetal::FromText(device.GetMetalDeviceHandle(), text).release();
}
