#include "Runtime/Shaders/ShaderKit/Program.h"

#include <bit>
#include <climits>
#include <map>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuParamTable.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/ShaderKeywords.h"
#include "Runtime/Shaders/Parser/ParseTree.h"
#include "Runtime/Shaders/Parser/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKit/PropertySheet.h"
#include "Runtime/Shaders/ShaderKit/SubProgram.h"

namespace ShaderKit {
namespace {

// The cache's empty key; it cannot be stored, so that set is answered without caching.
constexpr KeywordMask kEmptyKey = ~KeywordMask{0};

KeywordMask KeywordBit(int index) {
  return index >= 0 && index < kMaxShaderKeywords ? KeywordMask{1} << index : 0;
}

KeywordMask KeywordMaskOf(const ParserSubProgram& parsed) {
  return static_cast<KeywordMask>(parsed.m_Keywords[1]) << 32 | parsed.m_Keywords[0];
}

bool CanRunProgramText(const std::string& text) {
  return GetGfxDevice().GetRenderer() == kRendererNull || CanUseGpuProgramString(text);
}

// Variants are destroyed by the device that owns their programs (on its thread); the null device owns no
// thread and no programs, so its variants are destroyed here.
void DestroyVariant(SubProgram* variant) {
  GfxDevice& device = GetGfxDevice();
  if (device.GetRenderer() == kRendererNull)
    delete variant;
  else
    device.DestroySubProgram(variant);
}

}  // namespace

KeywordMask GetGlobalKeywordMask() {
  const ShaderKeywordSet& set = GetGlobalShaderKeywords();
  return static_cast<KeywordMask>(set.words[1]) << 32 | set.words[0];
}

void BindTexGenChannel(VertexChannelBindings& bindings, int texGen, int target) {
  constexpr int kSourceNormal = 1, kSourceTexCoord0 = 3, kTargetNormal = 3;
  if (texGen == 1 || texGen == 4 || texGen == 5)
    bindings.Bind(kSourceNormal, kTargetNormal);
  else if (texGen != 2)
    bindings.Bind(kSourceTexCoord0, target);
}

size_t Program::KeywordHash::operator()(KeywordMask keywords) const {
  const uint64_t a = keywords + (keywords << 12) + 0x7ED55D16u;
  const auto x = static_cast<uint32_t>((a ^ 0xC761C23Cu) ^ (a >> 19));
  return x * 33u + 0x165667B1u;
}

Program::Program(int expectedCount, int programKind) : m_ProgramKind(programKind) {
  m_SubPrograms.reserve(static_cast<size_t>(std::max(expectedCount, 0)));
  m_SubProgramKeywords.reserve(m_SubPrograms.capacity());
  m_VariantCache.set_empty_key(kEmptyKey);
}

Program::~Program() {
  for (SubProgram* variant : m_SubPrograms)
    DestroyVariant(variant);
}

void Program::Release() {
  if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void Program::AddSubProgram(SubProgram* variant, KeywordMask keywords) {
  if (variant == nullptr) return;
  m_HadSubPrograms = true;
  const GpuProgram* gpuProgram = variant->GetGpuProgram();
  if ((gpuProgram != nullptr && gpuProgram->IsSupported()) || GetGfxDevice().GetRenderer() == kRendererNull) {
    m_SubPrograms.push_back(variant);
    m_SubProgramKeywords.push_back(keywords);
    return;
  }
  m_HasRejectedSubProgram = true;
  DestroyVariant(variant);
}

bool Program::IsSupported() const {
  return (m_HadSubPrograms || m_ParserIndex != -1) && !m_HasRejectedSubProgram;
}

SubProgram* Program::FindBestMatchingSubProgram(KeywordMask keywords) const {
  SubProgram* best = nullptr;
  int bestScore = INT_MIN;
  for (size_t i = 0; i < m_SubPrograms.size(); ++i) {
    const KeywordMask variant = m_SubProgramKeywords[i];
    const int score = std::popcount(variant & keywords) - 16 * std::popcount(variant & ~keywords);
    if (score > bestScore) {
      bestScore = score;
      best = m_SubPrograms[i];
    }
  }
  return best;
}

SubProgram* Program::GetMatchingSubProgram(KeywordMask keywords) {
  if (m_ParserIndex == -1 && m_SubPrograms.empty()) return nullptr;
  if (keywords == kEmptyKey) return FindBestMatchingSubProgram(keywords);
  const auto cached = m_VariantCache.find(keywords);
  if (cached != m_VariantCache.end()) return cached->second;
  ++m_SelectionCount;
  SubProgram* choice = FindBestMatchingSubProgram(keywords);
  m_VariantCache.insert({keywords, choice});
  return choice;
}

void Program::UpdateShadowVariantFlag() {
  static const KeywordMask kShadowKeywords = KeywordBit(ShaderKeywords::Create("SHADOWS_DEPTH")) |
                                             KeywordBit(ShaderKeywords::Create("SHADOWS_CUBE")) |
                                             KeywordBit(ShaderKeywords::Create("SHADOWS_SCREEN"));
  m_HasShadowVariants = false;
  for (KeywordMask keywords : m_SubProgramKeywords)
    if ((keywords & kShadowKeywords) != 0) m_HasShadowVariants = true;
}

uint32_t Program::GetSourceChannels() {
  UpdateShadowVariantFlag();
  uint32_t channels = 0;
  for (const SubProgram* variant : m_SubPrograms)
    channels |= variant->GetChannelBindings().sourceMask;
  return channels;
}

void Program::BindTexGenChannels(VertexChannelBindings& bindings, const PropertySheet* properties) const {
  for (SubProgram* variant : m_SubPrograms) {
    const GpuParamTable* params = variant->GetParams(0);
    if (params == nullptr) continue;
    const auto& textures = params->GetTextureParams();
    for (size_t j = 0; j < textures.size(); ++j) {
      int status = kNotFound;
      const TexEnv& texEnv = PropertySheet::LookupTexEnvWithGlobalFallback(properties, textures[j].nameId,
                                                                           textures[j].dimension, status);
      BindTexGenChannel(bindings, status == kNotFound ? -1 : texEnv.GetTexGen(), 5 + static_cast<int>(j));
    }
  }
}

// ---- Building variants from the parse tree ----

namespace {

void BindProgramParameters(GpuParamTable& params, const std::vector<ParserSubProgram::ValueParam>& values,
                           const std::vector<ParserSubProgram::MatrixParam>& matrices, int blockIndex,
                           ShaderPropertyNameSet& names) {
  for (const auto& value : values)
    params.AddVectorParam(value.index, value.type, value.componentCount, value.name.c_str(), blockIndex,
                          &names);
  for (const auto& matrix : matrices)
    params.AddMatrixParam(matrix.index, matrix.type, matrix.name.c_str(), matrix.rowCount, 4, blockIndex,
                          &names);
}

// The bind point of a constant buffer: the last binding naming it, -1 when none does.
int ConstantBufferBinding(const ParserSubProgram& parsed, const std::string& name) {
  int binding = -1;
  for (const auto& entry : parsed.m_ConstantBufferBindings)
    if (entry.name == name) binding = entry.index;
  return binding;
}

}  // namespace

SubProgram* CreateSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors,
                             ShaderPropertyNameSet& names) {
  GpuProgramCreationRecord record;
  record.GetParams();
  GpuProgram* gpuProgram = GetGfxDevice().CreateGpuProgram(parsed.m_Source, record);
  for (const std::string& message : record.GetMessages())
    errors.AddError(message, 0, false);
  auto* subProgram = new SubProgram(gpuProgram, record);

  VertexChannelBindings& bindings = subProgram->GetChannelBindings();
  if (bindings.targetMask == 0)
    bindings.CopyFromParser(parsed.m_Bindings.sourceOfTarget.data(), ParserChannelBindings::kTargetCount,
                            parsed.m_Bindings.targetMask, parsed.m_Bindings.sourceMask);
  if (bindings.targetMask == 0) bindings.Bind(0, 1);  // vertex positions to the position input

  GpuParamTable& params = *subProgram->GetParams(0);
  BindProgramParameters(params, parsed.m_ValueParams, parsed.m_MatrixParams, -1, names);
  for (const auto& buffer : parsed.m_ConstantBuffers) {
    const int size = (buffer.size + 15) / 16 * 16;
    const int block =
        params.AddUniformBlock(buffer.name.c_str(), size, ConstantBufferBinding(parsed, buffer.name));
    GetGfxDevice().SetConstantBufferInfo(FastPropertyName().Init(buffer.name.c_str()), size);
    BindProgramParameters(params, buffer.valueParams, buffer.matrixParams, block, names);
  }
  params.Prepare();
  for (const auto& texture : parsed.m_TextureParams)
    params.AddTextureParam(texture.unit, texture.samplerUnit, texture.name.c_str(), texture.dimension,
                           &names);
  for (const auto& buffer : parsed.m_BufferParams)
    params.AddBufferParam(buffer.index, buffer.name.c_str(), &names);

  if (gpuProgram != nullptr &&
      static_cast<int>(params.GetTextureParams().size()) > GetDeviceCaps().maxTexUnits)
    gpuProgram->SetNotSupported();
  return subProgram;
}

Program* BuildProgramVariants(const ParserProgram& parsed, int programKind, int gpuProgramID,
                              ShaderErrors& errors, ShaderPropertyNameSet& names) {
  static const KeywordMask kNativeShadows = KeywordBit(ShaderKeywords::Create("SHADOWS_NATIVE"));
  const bool nativeShadows =
      GetGfxDevice().GetRenderer() == kRendererNull || GetDeviceCaps().hasShadowSamplers;

  // Keyword sets in order of first appearance, each with its usable and unusable variants.
  struct Group {
    KeywordMask keywords;
    std::vector<SubProgram*> usable, unusable;
  };
  std::vector<Group> groups;
  std::map<KeywordMask, size_t> groupOfKeywords;
  for (const auto& record : parsed.subPrograms) {
    const KeywordMask keywords = KeywordMaskOf(*record);
    const auto [entry, inserted] = groupOfKeywords.try_emplace(keywords, groups.size());
    if (inserted) groups.push_back({keywords, {}, {}});
    if ((keywords & kNativeShadows) != 0 && !nativeShadows) continue;
    if (!CanRunProgramText(record->m_Source)) continue;
    SubProgram* variant = CreateSubProgram(*record, errors, names);
    const GpuProgram* gpuProgram = variant->GetGpuProgram();
    Group& group = groups[entry->second];
    (gpuProgram != nullptr && gpuProgram->IsSupported() ? group.usable : group.unusable).push_back(variant);
  }

  size_t count = 0;
  for (const Group& group : groups)
    count += group.usable.empty() ? group.unusable.size() : group.usable.size();
  auto* program = new Program(static_cast<int>(count), programKind);
  program->SetGpuProgramID(gpuProgramID);
  for (const Group& group : groups) {
    // Without a usable variant the unusable ones are offered, so that the program records the error.
    for (SubProgram* variant : group.usable.empty() ? group.unusable : group.usable)
      program->AddSubProgram(variant, group.keywords);
    if (!group.usable.empty())
      for (SubProgram* variant : group.unusable)
        DestroyVariant(variant);
  }
  return program;
}

}  // namespace ShaderKit
