#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Metal/MetalRecording.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"

class GpuProgramCreationRecord;

// A Metal program made from translated shading-language source ("metal_vs" or "metal_fs", one separator,
// then the source). Fog is not in the translated source: a variant per fog mode is made on first use by
// patching the source, and a variant that cannot be made falls back to the plain function.
class GpuProgramMetal final : public GpuProgram {
 public:
  static constexpr int kKindMetal = 3;
  enum Stage { kVertex = 1, kFragment = 2 };
  static constexpr const char* kEntryPoint = "xlatMtlMain";

  // Always answers a program; one that does not compile or lacks the entry point is marked not supported.
  static std::unique_ptr<GpuProgramMetal> FromText(std::shared_ptr<const mtl::Device> device,
                                                   const std::string& text);
  // For generated programs: null when the entry point cannot be fetched.
  static std::unique_ptr<GpuProgramMetal> FromSource(std::shared_ptr<const mtl::Device> device, Stage stage,
                                                     const std::string& source, const std::string& entry);
  static std::unique_ptr<GpuProgramMetal> FromLibrary(std::shared_ptr<const mtl::Device> device, Stage stage,
                                                      std::shared_ptr<mtl::Library> library,
                                                      const std::string& entry);

  void ApplyGpuProgram() override {}
  Stage GetStage() const { return m_Stage; }
  // The function for the fog mode (0 none, 1 linear, 2 exp, 3 exp2), its variant made on first use; the
  // functions stay filled in for the pipeline lookups.
  const MetalProgramFunctions& GetFunctions(int fogMode);
  bool FogVariantFailed(int fogMode) const { return (m_FailedFogVariants & (1u << fogMode)) != 0; }

 private:
  GpuProgramMetal(std::shared_ptr<const mtl::Device> device, Stage stage, std::string source);
  bool FetchFunction(const mtl::Library& library, const std::string& entry, int variant);
  void BuildFogVariant(int fogMode);

  std::shared_ptr<const mtl::Device> m_Device;
  std::shared_ptr<mtl::Library> m_Library;
  MetalProgramFunctions m_Functions;
  Stage m_Stage;
  std::string m_Source;
  uint32_t m_FailedFogVariants = 0;
};

// Compiles Metal source; errors and warnings are printed with the source, and any library counts.
std::shared_ptr<mtl::Library> CompileMetalLibrary(const mtl::Device& device, const std::string& source);
// Adds the fog record (vertex buffer 6) and the fog factor to a translated vertex program's source; false
// when an anchor of the translator's output is missing.
bool PatchVertexFog(std::string& text, int fogMode);
// Mixes the fog colour (fragment buffer 1) into colour 0 by the fog factor; false when an anchor is missing.
bool PatchFragmentFog(std::string& text);
// The creator the program factory calls for Metal texts on the Metal device.
GpuProgram* CreateGpuProgramMetal(const std::string& text, GpuProgramCreationRecord& record);
