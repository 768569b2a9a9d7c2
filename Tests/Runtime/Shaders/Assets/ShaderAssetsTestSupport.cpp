#include "Tests/Runtime/Shaders/Assets/ShaderAssetsTestSupport.h"

#include <algorithm>

#include "Runtime/Graphics/Textures/TextureClasses.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderAssetClasses.h"
#include "Runtime/Shaders/ShaderKit/BuiltinShaderSources.h"

namespace {

Shader* g_TestErrorShader = nullptr;

Shader* TestBuiltinShaders(const char* fileName) {
  return std::string(fileName) == Shader::kErrorShaderName ? g_TestErrorShader : nullptr;
}

class ObjectCoreEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Object::StaticInitialize();
    const ClassLibraryRegistration libraries[] = {&RegisterShaderAssetClasses, &RegisterTextureClasses};
    InitializeEngine(libraries);
  }
};

testing::Environment* const g_ObjectCoreEnvironment =
    testing::AddGlobalTestEnvironment(new ObjectCoreEnvironment);

}  // namespace

Shader* MakeShader(const std::string& text, int hideFlags) {
  auto* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader, 0, kMemShader, kCreateObjectDefault));
  shader->Reset();
  shader->SetHideFlags(hideFlags);
  shader->SetScript(text);
  return shader;
}

std::vector<uint8_t> WriteBytes(Object& object) {
  DynamicArray<uint8_t> data;
  WriteObjectToVector(object, data);
  return std::vector<uint8_t>(data.begin(), data.end());
}

Object* ReadObject(int classID, const std::vector<uint8_t>& bytes) {
  Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
  DynamicArray<uint8_t> data;
  data.resize_uninitialized(bytes.size());
  std::copy(bytes.begin(), bytes.end(), data.begin());
  ReadObjectFromVector(*object, data);
  object->AwakeFromLoad(kAwakeFromFile);
  return object;
}

void DestroyForTest(Object* object) {
  Object::DestroySingleObject(object);
}

void ShaderAssetsEnvironment::SetUp() {
  g_TestErrorShader = MakeShader(ShaderKit::GetErrorShaderSource(), Material::kEngineInternalHideFlags);
  Shader::SetBuiltinShaderSource(&TestBuiltinShaders);
  ASSERT_NE(Shader::GetErrorShader(), nullptr);
  m_Mapper = static_cast<ScriptMapper*>(
      Object::Produce(ClassID::ScriptMapper, 0, kMemBaseObject, kCreateObjectDefault));
  SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
}

void ShaderAssetsEnvironment::Register(Shader& shader) {
  m_Mapper->GetShaders().Add(&shader, shader.GetName());
}

void ShaderAssetsEnvironment::TearDown() {
  // Text assets include the shaders and the Cg programs.
  for (int classID : {ClassID::Material, ClassID::TextAsset, ClassID::ScriptMapper, ClassID::ComputeShader}) {
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(classID, &objects, false);
    for (Object* object : objects)
      DestroyForTest(object);
  }
  Shader::Cleanup();
  Shader::SetBuiltinShaderSource(nullptr);
  g_TestErrorShader = nullptr;
}
