#include "Runtime/Shaders/ShaderKit/ShaderKitGlobals.h"

#include <climits>
#include <string>

#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/TagRegistry.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"

namespace ShaderKit {
namespace {

bool g_Initialized = false;

}  // namespace

void InitShaderKitGlobals() {
  if (g_Initialized) return;
  g_Initialized = true;
  SetGlobalMaximumShaderLOD(INT_MAX);
  GetGlobalPropertySheet();
}

void CleanupShaderKitGlobals() {
  GetGlobalPropertySheet() = PropertySheet();
  ResetTagRegistry();
  CurrentShaderName().clear();
  CurrentShaderName().shrink_to_fit();
  g_Initialized = false;
}

}  // namespace ShaderKit
