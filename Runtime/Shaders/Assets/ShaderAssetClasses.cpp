#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Shaders/Assets/CGProgram.h"
#include "Runtime/Shaders/Assets/ComputeShader.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"

void RegisterShaderAssetClasses() {
  RegisterWrittenClass<Shader>();
  RegisterWrittenClass<Material>();
  RegisterWrittenClass<ScriptMapper>();
  RegisterWrittenClass<ComputeShader>();
  RegisterWrittenClass<CGProgram>();
}
