// Shader assets arrive inside downloaded bundles: a shader's text and dependencies, a material's saved
// properties, a script mapper's table and a compute shader's kernels are untrusted bytes. The first byte
// picks the class; the rest is read as its binary image and woken as a loaded object (a shader parses and
// builds for the null device, a material builds its live sheet and applies its passes, a compute shader
// checks and fills its tables). What was read is written, read into a second object and written again: the
// two writes must agree.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"
#include "Runtime/Shaders/ShaderKit/BuiltinShaderSources.h"

namespace {

constexpr int kClasses[] = {ClassID::Shader, ClassID::Material, ClassID::ScriptMapper, ClassID::ComputeShader,
                            ClassID::CGProgram};
constexpr int kPassesTried = 4;

Shader* g_ErrorShader = nullptr;

int QuietConsole(int, const char*, va_list) {
  return 0;
}

Shader* BuiltinShaders(const char* fileName) {
  return strcmp(fileName, Shader::kErrorShaderName) == 0 ? g_ErrorShader : nullptr;
}

Object* ReadAndWake(int classID, const DynamicArray<uint8_t>& bytes) {
  Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
  ReadObjectFromVector(*object, bytes);
  object->AwakeFromLoad(kAwakeFromFile);
  return object;
}

// The passes a renderer would ask for: those of the active sub-shader, within the count the material reports.
void ApplyPasses(Material& material) {
  const Shader* shader = material.GetShader();
  if (shader == nullptr) return;
  const int subShader = shader->GetActiveSubShaderIndex();
  const int passes = material.GetPassCount();
  for (int pass = 0; pass < passes && pass < kPassesTried; ++pass)
    material.SetPass(pass, subShader);
  material.SetShadowCasterPass(subShader);
}

bool SameBytes(const DynamicArray<uint8_t>& a, const DynamicArray<uint8_t>& b) {
  return a.size() == b.size() && (a.size() == 0 || memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CurrentThread::RecordMainThread();
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  SetPrintfConsoleHook(&QuietConsole);
  Object::StaticInitialize();
  const ClassLibraryRegistration libraries[] = {&RegisterShaderAssetClasses};
  InitializeEngine(libraries);
  InitializeEngineGraphics();
  g_ErrorShader = static_cast<Shader*>(Object::Produce(ClassID::Shader, 0, kMemShader, kCreateObjectDefault));
  g_ErrorShader->Reset();
  g_ErrorShader->SetScript(ShaderKit::GetErrorShaderSource());
  Shader::SetBuiltinShaderSource(&BuiltinShaders);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int classID = kClasses[data[0] % (sizeof(kClasses) / sizeof(kClasses[0]))];
  DynamicArray<uint8_t> input;
  input.resize_uninitialized(size - 1);
  if (size > 1) memcpy(input.data(), data + 1, size - 1);

  Object* object = ReadAndWake(classID, input);
  if (classID == ClassID::Material) ApplyPasses(*static_cast<Material*>(object));
  DynamicArray<uint8_t> written;
  WriteObjectToVector(*object, written);
  Object* again = ReadAndWake(classID, written);
  DynamicArray<uint8_t> rewritten;
  WriteObjectToVector(*again, rewritten);
  if (!SameBytes(written, rewritten)) __builtin_trap();
  Object::DestroySingleObject(again);
  Object::DestroySingleObject(object);
  return 0;
}
