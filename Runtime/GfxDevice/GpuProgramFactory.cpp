#include "Runtime/GfxDevice/GpuProgramFactory.h"

#include <string_view>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuParamTable.h"

namespace {

GpuProgramCreator g_Creators[kGpuProgramFamilyCount] = {};

constexpr std::string_view kGLES3Prefix = "!!GLES3";
constexpr std::string_view kGLESPrefix = "!!GLES";
constexpr std::string_view kATIPrefix = "!!ATIfs1.0";
constexpr std::string_view kErrorPrefix = "!!error";
constexpr std::string_view kMetalPrefixes[] = {"metal_vs", "metal_fs"};
constexpr const char kATIMessage[] = "@TODO: found ATIfs1.0 shader; those are not supported anymore\n";

// Program kinds of other platforms and of desktop GL: never usable here.
constexpr std::string_view kForeignPrefixes[] = {
    "!!ARBvp1.0",  "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL",         "vs_1_1",  "vs_2_0",
    "vs_3_0",      "ps_2_0",         "ps_3_0",     "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11", "vs_4_0",
    "vs_5_0",      "ps_dx11",        "ps_4_0",     "ps_5_0",         "gs_4_0",         "gs_5_0",  "hs_5_0",
    "ds_5_0",      "vs_360",         "ps_360",     "sce_vp_rsx",     "sce_fp_rsx",     "agal_vs", "agal_ps",
    "sce_vp_psp2", "sce_fp_psp2",    "sce_vs",     "sce_ps",         "sce_hs",         "sce_ds",  "sce_gs"};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsForeign(std::string_view text) {
  for (std::string_view prefix : kForeignPrefixes)
    if (StartsWith(text, prefix)) return true;
  return false;
}

bool IsMetal(std::string_view text) {
  return StartsWith(text, kMetalPrefixes[0]) || StartsWith(text, kMetalPrefixes[1]);
}

bool IsGLES2Renderer(int renderer) {
  constexpr int kLegacyGLES2Renderer = 10;
  return renderer == kRendererGLES20 || renderer == kLegacyGLES2Renderer;
}

GpuProgram* Create(GpuProgramFamily family, const std::string& text, GpuProgramCreationRecord& record) {
  return g_Creators[family] != nullptr ? g_Creators[family](text, record) : nullptr;
}

}  // namespace

void RegisterGpuProgramCreator(GpuProgramFamily family, GpuProgramCreator creator) {
  g_Creators[family] = creator;
}

GpuProgram* CreateGpuProgramFromSource(const std::string& source, GpuProgramCreationRecord& record) {
  const int renderer = GetRealGfxDevice().GetRenderer();
  const std::string_view text = source;
  if (StartsWith(text, kGLES3Prefix))
    return renderer == kRendererGLES30 ? Create(kGpuProgramGLES3, source.substr(kGLES3Prefix.size()), record)
                                       : nullptr;
  if (StartsWith(text, kGLESPrefix))
    return IsGLES2Renderer(renderer) ? Create(kGpuProgramGLES2, source.substr(kGLESPrefix.size()), record)
                                     : nullptr;
  if (IsMetal(text)) return renderer == kRendererMetal ? Create(kGpuProgramMetal, source, record) : nullptr;
  if (StartsWith(text, kATIPrefix)) {
    PrintfConsole("%s", kATIMessage);
    return nullptr;
  }
  if (StartsWith(text, kErrorPrefix)) {
    PrintfConsole("Shader had programs with errors, disabling subshader\n");
    return nullptr;
  }
  if (IsForeign(text)) return nullptr;
  constexpr size_t kQuotedCharacters = 10;
  record.AddMessage(text.empty() ? std::string("Empty program string")
                                 : FormatString("Unrecognized program string: %s ...",
                                                std::string(text.substr(0, kQuotedCharacters)).c_str()));
  return nullptr;
}

bool CanUseGpuProgramString(const std::string& source) {
  const int renderer = GetGfxDevice().GetRenderer();
  if (renderer == kRendererNull) return true;
  const std::string_view text = source;
  if (IsForeign(text)) return false;
  if (StartsWith(text, kGLES3Prefix)) return renderer == kRendererGLES30;
  if (StartsWith(text, kGLESPrefix)) return IsGLES2Renderer(renderer);
  if (StartsWith(text, kATIPrefix)) {
    PrintfConsole("%s", kATIMessage);
    return false;
  }
  if (IsMetal(text)) return renderer == kRendererMetal;
  return true;
}
