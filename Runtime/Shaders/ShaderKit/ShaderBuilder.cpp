#include "Runtime/Shaders/ShaderKit/ShaderBuilder.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Parser/ParseShaderSource.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKit/Pass.h"
#include "Runtime/Shaders/ShaderKit/Program.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKit/ShaderAssetHooks.h"
#include "Runtime/Shaders/ShaderKit/SubShader.h"

namespace ShaderKit {
namespace {

// Bytes a pass's reference to a property weighs in its property-use total.
constexpr int kScalarWeight = 4, kColorWeight = 16, kMatrixWeight = 64, kTextureWeight = 80;

// Records a material property a pass refers to: once in the sub-shader's list, and in the pass's set with
// its weight when new there. Literals and built-in values are not properties of the material.
void RegisterPropertyUse(std::vector<int>& subShaderList, ShaderPropertyNameSet& passSet, int id,
                         int weight) {
  if (id == ValueRef::kLiteral || FastPropertyName::IsBuiltinId(id)) return;
  if (std::find(subShaderList.begin(), subShaderList.end(), id) == subShaderList.end())
    subShaderList.push_back(id);
  if (passSet.Insert(id)) passSet.totalSize += weight;
}

ValueRef Resolved(const ValueRef& value, std::vector<int>& list, ShaderPropertyNameSet& set, int weight) {
  RegisterPropertyUse(list, set, value.propertyID, weight);
  return value.IsLiteral() ? value : ValueRef::Property(value.propertyID);
}

ColorRef Resolved(const ColorRef& color, std::vector<int>& list, ShaderPropertyNameSet& set) {
  if (color.colorPropertyID != ValueRef::kLiteral) {
    RegisterPropertyUse(list, set, color.colorPropertyID, kColorWeight);
    return ColorRef::Property(color.colorPropertyID);
  }
  ColorRef result;
  for (int i = 0; i < 4; ++i)
    result.components[i] = Resolved(color.components[i], list, set, kScalarWeight);
  return result;
}

// The stencil blocks of the parse tree run pass, fail, zFail, comp; the runtime's comp, pass, fail, zFail.
PassState::StencilBlock StencilBlock(const std::array<ValueRef, 4>& parsed) {
  return {parsed[kStencilComp], parsed[kStencilPass], parsed[kStencilFail], parsed[kStencilZFail]};
}

void ConvertPassState(PassState& state, const ParserState& parsed, std::vector<int>& list,
                      ShaderPropertyNameSet& set) {
  state.alphaTestRef = Resolved(parsed.alphaTestRef, list, set, kScalarWeight);
  state.shininess = Resolved(parsed.shininess, list, set, kScalarWeight);
  state.color = Resolved(parsed.color, list, set);
  state.diffuse = Resolved(parsed.diffuse, list, set);
  state.ambient = Resolved(parsed.ambient, list, set);
  state.specular = Resolved(parsed.specular, list, set);
  state.emission = Resolved(parsed.emission, list, set);
  state.lighting = parsed.lighting;
  state.separateSpecular = parsed.separateSpecular;
  state.fogStart = Resolved(parsed.fogStart, list, set, kScalarWeight);
  state.fogEnd = Resolved(parsed.fogEnd, list, set, kScalarWeight);
  state.fogDensity = Resolved(parsed.fogDensity, list, set, kScalarWeight);
  state.fogColor = Resolved(parsed.fogColor, list, set);
  state.fogMode = parsed.fogMode;
  state.colorMaterial = parsed.colorMaterial;
  state.zTest = parsed.zTest;
  state.zWrite = parsed.zWrite;
  state.cull = parsed.cull;
  state.offsetFactor = parsed.offsetFactor;
  state.offsetUnits = parsed.offsetUnits;
  state.alphaTestFunc = parsed.alphaTestFunc;
  state.blendSrc = parsed.blendSrc;
  state.blendDst = parsed.blendDst;
  state.blendSrcAlpha = parsed.blendSrcAlpha;
  state.blendDstAlpha = parsed.blendDstAlpha;
  state.blendOp = parsed.blendOp;
  state.blendOpAlpha = parsed.blendOpAlpha;
  state.colorMask = parsed.colorMask;
  state.alphaToMask = parsed.alphaToMask;
  state.stencilRef = Resolved(parsed.stencilRef, list, set, kScalarWeight);
  state.stencilReadMask = parsed.stencilReadMask;
  state.stencilWriteMask = parsed.stencilWriteMask;
  state.stencilOps = StencilBlock(parsed.stencilOps);
  state.stencilOpsFront = StencilBlock(parsed.stencilOpsFront);
  state.stencilOpsBack = StencilBlock(parsed.stencilOpsBack);
  // The shader's own state objects, from the values the global sheet holds now.
  state.GetStateObjects(0, &GetGlobalPropertySheet());
}

Pass* BuildRuntimePass(const ParserPass& parsed, ShaderErrors& errors,
                       std::vector<int>& subShaderProperties) {
  auto* pass = new Pass(Pass::kNormal);
  ShaderPropertyNameSet& uses = pass->GetPropertyUses();
  ConvertPassState(pass->GetState(), parsed.state, subShaderProperties, uses);
  const ParserChannelBindings& channels = parsed.state.channels;
  pass->GetChannelBindings().CopyFromParser(channels.sourceOfTarget.data(),
                                            ParserChannelBindings::kTargetCount, channels.targetMask,
                                            channels.sourceMask);
  pass->GetTags() = parsed.state.tags;
  pass->SetName(parsed.state.name);
  for (int kind = 0; kind < kProgramKindCount; ++kind) {
    if (parsed.programs[kind] == nullptr) continue;
    Program* program =
        BuildProgramVariants(*parsed.programs[kind], kind, parsed.state.gpuProgramID, errors, uses);
    pass->ProgramFlags() |= pass->GetState().SetProgram(kind, program);
    program->Release();
  }
  pass->GetReadProperties() = uses.ids;
  for (const ParserTextureStage& stage : parsed.textureStages) {
    ParserTextureStage& copy = pass->GetTextureStages().emplace_back(stage);
    RegisterPropertyUse(subShaderProperties, uses, copy.textureID, kTextureWeight);
    RegisterPropertyUse(subShaderProperties, uses, copy.matrixID, kMatrixWeight);
    if (copy.hasConstantColor) copy.constantColor = Resolved(stage.constantColor, subShaderProperties, uses);
  }
  return pass;
}

Pass* BuildGrabPass(const ParserGrabPass& parsed) {
  auto* pass = new Pass(Pass::kGrab);
  pass->SetName(parsed.name);
  pass->GetTags() = parsed.tags;
  if (!parsed.textureName.empty())
    pass->SetGrabTextureName(FastPropertyName().Init(parsed.textureName.c_str()));
  return pass;
}

// Appends the passes a UsePass names; false when it names none (unusable text, unknown shader or pass).
bool AddUsedPasses(const ParserUsePass& usePass, SubShader& subShader, ShaderLookup& lookup,
                   ShaderErrors& errors) {
  const size_t slash = usePass.name.rfind('/');
  if (slash == std::string::npos || slash == 0) {
    errors.AddError("UsePass: unable to separate shader/passname part in '" + usePass.name + "'", -1, false);
    return false;
  }
  const std::string shaderName = usePass.name.substr(0, slash);
  const std::string passName = usePass.name.substr(slash + 1);
  RuntimeShader* used = nullptr;
  if (!lookup.FindShader(shaderName.c_str(), used) || used == nullptr || used->GetSubShaderCount() == 0)
    return false;
  const int before = subShader.GetPassCount();
  used->GetSubShader(0).CollectPassesByName(passName, subShader);
  return subShader.GetPassCount() > before;
}

SubShader* BuildRuntimeSubShader(const ParserSubShader& parsed, ShaderLookup& lookup, ShaderErrors& errors) {
  auto subShader = std::make_unique<SubShader>();
  subShader->passes.reserve(parsed.passes.size());
  for (const auto& parsedPass : parsed.passes) {
    switch (parsedPass->type) {
      case ParserBasePass::kNormal:
        subShader->AddPass(
            BuildRuntimePass(static_cast<const ParserPass&>(*parsedPass), errors, subShader->usedProperties));
        break;
      case ParserBasePass::kGrabPass:
        subShader->AddPass(BuildGrabPass(static_cast<const ParserGrabPass&>(*parsedPass)));
        break;
      case ParserBasePass::kUsePass:
        if (!AddUsedPasses(static_cast<const ParserUsePass&>(*parsedPass), *subShader, lookup, errors))
          return nullptr;
        break;
    }
  }
  subShader->tags.insert(parsed.tags.begin(), parsed.tags.end());
  subShader->lod = parsed.lod;
  return subShader.release();
}

PropertySheet* BuildDefaultProperties(const ParserShader& parsed) {
  auto* sheet = new PropertySheet;
  for (const ParserProperty& property : parsed.properties) {
    const int id = FastPropertyName().Init(property.name.c_str());
    switch (property.type) {
      case ParserProperty::kColor:
        sheet->AddColorProperty(id);
        sheet->SetVector(id, property.value.data());
        break;
      case ParserProperty::kVector:
        sheet->SetVector(id, property.value.data());
        break;
      case ParserProperty::kFloat:
      case ParserProperty::kRange:
        sheet->SetFloat(id, property.value[0]);
        break;
      case ParserProperty::kTexture:
        sheet->AddTexture(id, property);
        break;
      default:
        break;
    }
  }
  return sheet;
}

}  // namespace

RuntimeShader* BuildRuntimeShader(const ParserShader& parsed, ShaderLookup& lookup, ShaderErrors& errors) {
  auto shader = std::make_unique<RuntimeShader>();
  if (parsed.fallback.empty() || parsed.fallback != parsed.name) {
    shader->fallbackName = parsed.fallback;
  } else {
    errors.AddError(FormatString("can't fallback to the same shader name '%s'", parsed.name.c_str()), 0,
                    true);
  }
  shader->customEditorName = parsed.customEditor;
  shader->dependencies = parsed.dependencies;
  shader->SetDefaultProperties(BuildDefaultProperties(parsed));
  shader->GetSubShaders().reserve(parsed.subShaders.size());
  for (const auto& parsedSubShader : parsed.subShaders)
    if (SubShader* subShader = BuildRuntimeSubShader(*parsedSubShader, lookup, errors))
      shader->GetSubShaders().push_back(subShader);
  shader->ResolveFallback(lookup);
  shader->FinishLoading(lookup, errors);
  return shader.release();
}

RuntimeShader* ParseAndBuildShader(const char* text, size_t length, ShaderLookup& lookup,
                                   std::unique_ptr<ParserShader>& parsed, ShaderErrors& errors,
                                   int renderer) {
  errors.Clear();
  parsed = ParseShaderSource(text, length, renderer, errors);
  if (parsed == nullptr || errors.HasErrors()) return nullptr;
  std::unique_ptr<RuntimeShader> shader(BuildRuntimeShader(*parsed, lookup, errors));
  if (shader->GetSubShaderCount() > 0) return shader.release();
  if (!parsed->fallbackOff) errors.AddError("No subshaders can run on this graphics card", -1, true);
  return nullptr;
}

}  // namespace ShaderKit
