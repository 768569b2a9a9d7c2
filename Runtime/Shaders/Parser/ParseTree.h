#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

// The records a parse of shader-kit text builds: not a syntax tree but an already resolved description
// of the shader (properties, sub-shaders, passes), where every pass carries a full copy of the render
// state in force at its end and every state value is a literal or a material property. The runtime build
// turns it into a runtime shader; then it is destroyed.

namespace ShaderKit {

// A numeric state value: a literal, or the property id of a material property that supplies it at draw
// time (the value is then 0). Enumerations (blend factors, comparisons, ...) are stored as their code.
struct ValueRef {
  static constexpr int kLiteral = -1;
  float value = 0.0f;
  int propertyID = kLiteral;

  static ValueRef Literal(float v) { return {v, kLiteral}; }
  static ValueRef Property(int id) { return {0.0f, id}; }
  bool IsLiteral() const { return propertyID == kLiteral; }
  friend bool operator==(const ValueRef&, const ValueRef&) = default;
};

// A colour: one property for the whole colour (colorPropertyID), or four components of their own.
struct ColorRef {
  std::array<ValueRef, 4> components;
  int colorPropertyID = ValueRef::kLiteral;

  static ColorRef Literal(float r, float g, float b, float a) {
    return {{ValueRef::Literal(r), ValueRef::Literal(g), ValueRef::Literal(b), ValueRef::Literal(a)}, -1};
  }
  static ColorRef Property(int id) { return {{}, id}; }
  friend bool operator==(const ColorRef&, const ColorRef&) = default;
};

// Vertex inputs (targets) 0-28 and the mesh channel (source) feeding each. Sources: 0 vertex, 1 normal,
// 2 colour, 3 texcoord, 4 texcoord1, 5 tangent, -1 a name outside that list. Targets: 1 vertex, 2 colour,
// 3 normal, 4 every texcoord, 5-12 texcoord 0-7, 13-28 generic attributes 0-15.
struct ParserChannelBindings {
  static constexpr int kTargetCount = 29;
  std::array<int, kTargetCount> sourceOfTarget;
  uint32_t targetMask;
  uint32_t sourceMask;

  ParserChannelBindings() { Init(); }
  void Init();
  // validate: refuse (and report into errors) a pair the language forbids.
  void Bind(int source, int target, bool validate, ::ShaderErrors* errors);
  // Takes every bound entry of from; a later binding of a target replaces the earlier one.
  void Merge(const ParserChannelBindings& from);
};

// The mesh channel of a source name ("VERTEX", "normal", ...; any case); -1 for other text.
int MeshChannelFromName(const std::string& name);
// Whether a pass may bind source to target; reports "Invalid channel binding (s to t)" otherwise.
bool IsValidChannelBinding(int source, int target, ::ShaderErrors* errors);

using TagMap = std::map<int, int>;

// The render state of one scope (the defaults, a Category, SubShader, Pass, or the scratch copy of a
// Material, Fog or Stencil block). Fields in the order the language defines them.
struct ParserState {
  std::string name;  // upper-cased
  ValueRef zTest, zWrite, alphaTestFunc, alphaTestRef, shininess, cull, offsetFactor, offsetUnits;
  bool lighting = false;
  ValueRef alphaToMask, blendSrc, blendDst, blendSrcAlpha, blendDstAlpha, blendOp, blendOpAlpha, colorMask;
  ColorRef color, diffuse, ambient, specular, emission;
  bool separateSpecular = false;
  // Each block in the order pass, fail, zFail, comp.
  std::array<ValueRef, 4> stencilOps, stencilOpsFront, stencilOpsBack;
  ValueRef stencilReadMask, stencilWriteMask, stencilRef;
  ValueRef fogStart, fogEnd, fogDensity;
  ColorRef fogColor;
  int fogMode = 0;  // 0 off, 1 linear, 2 exp, 3 exp2, -1 the render settings' mode
  int gpuProgramID = -1;
  int colorMaterial = 0;  // 0 none, 1 emission, 2 ambient and diffuse
  ParserChannelBindings channels;
  TagMap tags;
  int lod = 0;

  // The state a parse starts from: depth test LEqual with writes, back faces culled, no blending, all
  // colour channels, stencil Always/Keep with masks 255, fog from the engine-wide fog properties and the
  // render settings' fog mode.
  void SetShaderDefaults();
  // The stencil fields: the three operation blocks, both masks and the reference.
  void CopyStencilFrom(const ParserState& other);
};

enum StencilOpSlot { kStencilPass = 0, kStencilFail = 1, kStencilZFail = 2, kStencilComp = 3 };

// One SetTexture stage of a fixed-function pass. Combiner words: scale in bits 24-31, source A in 16-23,
// the operation in 8-15, source B (or C of the three-operand forms) in 0-7.
struct ParserTextureStage {
  static constexpr uint32_t kDefaultColorCombiner = 0x01010000;  // Texture
  static constexpr uint32_t kDefaultAlphaCombiner = 0x01050004;  // Texture Alpha, Previous Alpha
  int textureID = -1;
  int matrixID = -1;
  uint32_t colorCombiner = kDefaultColorCombiner;
  uint32_t alphaCombiner = kDefaultAlphaCombiner;
  ColorRef constantColor;
  bool hasConstantColor = false;
};

// The declarations of a compiled sub-program (one platform, one keyword combination).
struct ParserSubProgram {
  struct ValueParam {
    std::string name;
    int type = 0;  // 0 float, 1 int, 2 bool, 3 half, 4 short
    int index = 0;
    int componentCount = 0;
  };
  struct MatrixParam {
    std::string name;
    int type = 0;  // 0 float, 3 half
    int index = 0;
    int rowCount = 0;
  };
  struct TextureParam {
    std::string name;
    int unit = 0;
    int samplerUnit = 0;
    int dimension = 0;
  };
  struct NamedIndex {
    std::string name;
    int index = 0;
  };
  struct ConstantBuffer {
    std::string name;
    std::vector<MatrixParam> matrixParams;
    std::vector<ValueParam> valueParams;
    int size = 0;
  };

  std::string m_Source;
  ParserChannelBindings m_Bindings;
  uint32_t m_Keywords[2] = {0, 0};
  std::vector<ValueParam> m_ValueParams;
  std::vector<MatrixParam> m_MatrixParams;
  std::vector<TextureParam> m_TextureParams;
  std::vector<NamedIndex> m_BufferParams;
  std::vector<ConstantBuffer> m_ConstantBuffers;
  std::vector<NamedIndex> m_ConstantBufferBindings;

  ParserSubProgram();
  // Replaces the keyword set; names past the 64th registered keyword set no bit.
  void SetKeywords(const std::vector<std::string>& keywords);
  // Values and matrices after a ConstBuffer statement belong to the last constant buffer.
  void AddVectorParam(int dataType, int index, int componentCount, const std::string& name);
  void AddMatrixParam(int dataType, int index, const std::string& name, int rowCount);
  void AddTextureParam(int index, const std::string& name, int dimension, int samplerIndex);
  void AddBufferParam(int index, const char* name);
  void AddConstantBuffer(const std::string& name, int size);
  void AddConstantBufferBinding(const std::string& name, int bindIndex);
};

// The sub-programs of one Program statement of a pass.
struct ParserProgram {
  std::vector<std::unique_ptr<ParserSubProgram>> subPrograms;
};

// GPU program kinds: slot 0 is never set.
enum ProgramKind {
  kProgramNone = 0,
  kProgramVertex,
  kProgramFragment,
  kProgramGeometry,
  kProgramHull,
  kProgramDomain
};
inline constexpr int kProgramKindCount = 6;

struct ParserBasePass {
  enum Type { kNormal = 0, kUsePass = 1, kGrabPass = 2 };
  explicit ParserBasePass(Type t) : type(t) {}
  virtual ~ParserBasePass() = default;
  Type type;
};

struct ParserPass final : ParserBasePass {
  ParserPass() : ParserBasePass(kNormal) {}
  // The scope's state at the pass's closing brace: its name, render state, tags and lod.
  ParserState state;
  std::vector<ParserTextureStage> textureStages;
  std::array<std::unique_ptr<ParserProgram>, kProgramKindCount> programs;
};

struct ParserUsePass final : ParserBasePass {
  ParserUsePass() : ParserBasePass(kUsePass) {}
  std::string name;  // "shader name/PASS NAME" as written
};

struct ParserGrabPass final : ParserBasePass {
  ParserGrabPass() : ParserBasePass(kGrabPass) {}
  std::string name;         // upper-cased
  std::string textureName;  // empty: the default grab texture
  TagMap tags;
};

struct ParserSubShader {
  std::vector<std::unique_ptr<ParserBasePass>> passes;
  TagMap tags;
  int lod = 0;
};

// A property of the Properties block.
struct ParserProperty {
  enum Type { kColor = 0, kVector = 1, kFloat = 2, kRange = 3, kTexture = 4 };
  enum Flags { kHideInInspector = 1, kPerRendererData = 2 };

  std::string name;
  std::string description;
  std::vector<std::string> attributes;  // bracketed attributes other than the two flags
  int type = kFloat;
  uint32_t flags = 0;
  std::array<float, 4> value = {0, 0, 0, 0};
  std::string textureMatrixName;
  std::string defaultTextureName;
  int textureDimension = 5;  // 0 none, 1 1D, 2 2D, 3 3D, 4 cube, 5 any
  int texGenMode = 0;

  // Sorts the attributes: HideInInspector and PerRendererData (any case) become flags.
  ParserProperty(std::string propertyName, std::string propertyDescription, int propertyType,
                 const std::vector<std::string>& attributeList);
};

// The options block that follows a texture property's default.
struct ParserTextureAttributes {
  std::string matrixName;
  std::string defaultTextureName;
  int dimension = 5;
  int texGenMode = 0;
};

struct ParserShader {
  std::vector<ParserProperty> properties;
  std::vector<std::unique_ptr<ParserSubShader>> subShaders;
  std::string name;
  std::string customEditor;
  std::string fallback;
  std::vector<std::pair<std::string, std::string>> dependencies;  // (name, shader)
  bool fallbackOff = false;

  void AddColorProperty(const std::string& name, const std::string& description,
                        const std::vector<std::string>& attributes, const std::array<float, 4>& value);
  void AddVectorProperty(const std::string& name, const std::string& description,
                         const std::vector<std::string>& attributes, const std::array<float, 4>& value);
  void AddFloatProperty(const std::string& name, const std::string& description,
                        const std::vector<std::string>& attributes, float value);
  void AddRangeProperty(const std::string& name, const std::string& description,
                        const std::vector<std::string>& attributes, float value, float minimum,
                        float maximum);
  void AddTextureProperty(const std::string& name, const std::string& description,
                          const std::vector<std::string>& attributes, const ParserTextureAttributes& texture);
};

// The stack of open scopes. The bottom entry is the caller's default scope and is not owned; every
// pushed entry is a full copy of the one below it.
class ParserStateStack {
 public:
  void PushBottom(ParserState* defaults);
  void Push();
  void Pop();
  // Frees every pushed entry and forgets the bottom one.
  void Reset();
  ParserState& Top() { return m_Owned.empty() ? *m_Bottom : *m_Owned.back(); }
  ParserState& BelowTop() { return m_Owned.size() < 2 ? *m_Bottom : *m_Owned[m_Owned.size() - 2]; }
  size_t Depth() const { return (m_Bottom != nullptr ? 1 : 0) + m_Owned.size(); }

 private:
  ParserState* m_Bottom = nullptr;
  std::deque<std::unique_ptr<ParserState>> m_Owned;
};

}  // namespace ShaderKit
