#include "Runtime/Shaders/Core/BuiltinShaderParams.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct NameEntry {
  std::string_view name;
  int index;
};

constexpr bool operator<(const NameEntry& a, const NameEntry& b) {
  return a.name < b.name;
}

// string_view compares bytes as unsigned characters, the order strcmp gives.
template <size_t N, size_t A = 0>
constexpr std::array<NameEntry, N + A> SortedNames(const std::array<const char*, N>& names,
                                                   const std::array<NameEntry, A>& aliases = {}) {
  std::array<NameEntry, N + A> table{};
  for (size_t i = 0; i < N; ++i)
    table[i] = {names[i], static_cast<int>(i)};
  for (size_t i = 0; i < A; ++i)
    table[N + i] = aliases[i];
  std::sort(table.begin(), table.end());
  return table;
}

template <size_t N>
int Lookup(const std::array<NameEntry, N>& table, const char* name) {
  if (name == nullptr) return -1;
  const NameEntry key{name, 0};
  const auto found = std::lower_bound(table.begin(), table.end(), key);
  return found != table.end() && found->name == key.name ? found->index : -1;
}

template <size_t N>
const char* NameAt(const std::array<const char*, N>& names, int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? names[index] : nullptr;
}

constexpr std::array<const char*, kShaderInstanceMatCount> kInstanceMatrixNames = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0",
    "glstate_matrix_texture1",
    "glstate_matrix_texture2",
    "glstate_matrix_texture3",
    "glstate_matrix_texture4",
    "glstate_matrix_texture5",
    "glstate_matrix_texture6",
    "glstate_matrix_texture7",
    "_glesNormalMatrix"};

constexpr std::array<const char*, kShaderInstanceVecCount> kInstanceVectorNames = {"orvex_Scale"};

constexpr std::array<const char*, kShaderVecCount> kVectorNames = {"orvex_LightColor0",
                                                                   "orvex_LightColor1",
                                                                   "orvex_LightColor2",
                                                                   "orvex_LightColor3",
                                                                   "orvex_LightColor4",
                                                                   "orvex_LightColor5",
                                                                   "orvex_LightColor6",
                                                                   "orvex_LightColor7",
                                                                   "orvex_LightPosition0",
                                                                   "orvex_LightPosition1",
                                                                   "orvex_LightPosition2",
                                                                   "orvex_LightPosition3",
                                                                   "orvex_LightPosition4",
                                                                   "orvex_LightPosition5",
                                                                   "orvex_LightPosition6",
                                                                   "orvex_LightPosition7",
                                                                   "orvex_SpotDirection0",
                                                                   "orvex_SpotDirection1",
                                                                   "orvex_SpotDirection2",
                                                                   "orvex_SpotDirection3",
                                                                   "orvex_SpotDirection4",
                                                                   "orvex_SpotDirection5",
                                                                   "orvex_SpotDirection6",
                                                                   "orvex_SpotDirection7",
                                                                   "orvex_LightAtten0",
                                                                   "orvex_LightAtten1",
                                                                   "orvex_LightAtten2",
                                                                   "orvex_LightAtten3",
                                                                   "orvex_LightAtten4",
                                                                   "orvex_LightAtten5",
                                                                   "orvex_LightAtten6",
                                                                   "orvex_LightAtten7",
                                                                   "glstate_lightmodel_ambient",
                                                                   "_WorldSpaceLightPos0",
                                                                   "_LightColor0",
                                                                   "_WorldSpaceCameraPos",
                                                                   "_ProjectionParams",
                                                                   "_ScreenParams",
                                                                   "_ZBufferParams",
                                                                   "_LightPositionRange",
                                                                   "orvex_Ambient",
                                                                   "orvex_LightmapFade",
                                                                   "_ShadowOffsets0",
                                                                   "_ShadowOffsets1",
                                                                   "_ShadowOffsets2",
                                                                   "_ShadowOffsets3",
                                                                   "_LightShadowData",
                                                                   "orvex_LightShadowBias",
                                                                   "_LightSplitsNear",
                                                                   "_LightSplitsFar",
                                                                   "orvex_ShadowSplitSpheres0",
                                                                   "orvex_ShadowSplitSpheres1",
                                                                   "orvex_ShadowSplitSpheres2",
                                                                   "orvex_ShadowSplitSpheres3",
                                                                   "orvex_ShadowSplitSqRadii",
                                                                   "orvex_ShadowFadeCenterAndType",
                                                                   "orvex_SHAr",
                                                                   "orvex_SHAg",
                                                                   "orvex_SHAb",
                                                                   "orvex_SHBr",
                                                                   "orvex_SHBg",
                                                                   "orvex_SHBb",
                                                                   "orvex_SHC",
                                                                   "_Time",
                                                                   "_SinTime",
                                                                   "_CosTime",
                                                                   "_PiTime",
                                                                   "orvex_DeltaTime",
                                                                   "orvex_4LightPosX0",
                                                                   "orvex_4LightPosY0",
                                                                   "orvex_4LightPosZ0",
                                                                   "orvex_4LightAtten0",
                                                                   "orvex_LightmapST",
                                                                   "orvex_FogStart",
                                                                   "orvex_FogEnd",
                                                                   "orvex_FogDensity",
                                                                   "orvex_FogColor",
                                                                   "orvex_ColorSpaceGrey",
                                                                   "orvex_NPOTScale",
                                                                   "orvex_CameraWorldClipPlanes0",
                                                                   "orvex_CameraWorldClipPlanes1",
                                                                   "orvex_CameraWorldClipPlanes2",
                                                                   "orvex_CameraWorldClipPlanes3",
                                                                   "orvex_CameraWorldClipPlanes4",
                                                                   "orvex_CameraWorldClipPlanes5",
                                                                   "white_TexelSize",
                                                                   "black_TexelSize",
                                                                   "red_TexelSize",
                                                                   "gray_TexelSize",
                                                                   "grey_TexelSize",
                                                                   "grayscaleRamp_TexelSize",
                                                                   "greyscaleRamp_TexelSize",
                                                                   "bump_TexelSize",
                                                                   "lightmap_TexelSize",
                                                                   "orvex_Lightmap_TexelSize",
                                                                   "orvex_LightmapInd_TexelSize",
                                                                   "orvex_LightmapThird_TexelSize",
                                                                   "_LightTextureB0_TexelSize",
                                                                   "_GUIClipTexture_TexelSize",
                                                                   "_DitherMaskLOD_TexelSize",
                                                                   "orvex_RandomRotation16_TexelSize",
                                                                   "_glesFFColor",
                                                                   "_glesTextureEnvColor0",
                                                                   "_glesTextureEnvColor1",
                                                                   "_glesTextureEnvColor2",
                                                                   "_glesTextureEnvColor3",
                                                                   "_glesTextureEnvColor4",
                                                                   "_glesTextureEnvColor5",
                                                                   "_glesTextureEnvColor6",
                                                                   "_glesTextureEnvColor7",
                                                                   "_glesFrontMaterial.emission",
                                                                   "_glesFrontMaterial.ambient",
                                                                   "_glesFrontMaterial.diffuse",
                                                                   "_glesFrontMaterial.specular",
                                                                   "_glesFrontMaterial.shininess",
                                                                   "_glesAlphaTestReference",
                                                                   "_glesFogColor",
                                                                   "_glesFogParams"};

constexpr std::array<NameEntry, 16> kVectorAliases = {{
    {"glstate_light0_diffuse", 0},
    {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2},
    {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8},
    {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},
    {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24},
    {"glstate_light1_attenuation", 25},
    {"glstate_light2_attenuation", 26},
    {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16},
    {"glstate_light1_spotDirection", 17},
    {"glstate_light2_spotDirection", 18},
    {"glstate_light3_spotDirection", 19},
}};

constexpr std::array<const char*, kShaderMatCount> kMatrixNames = {
    "orvex_MatrixV",  "glstate_matrix_projection",
    "orvex_MatrixVP", "_WorldToCamera",
    "_CameraToWorld", "_World2Shadow",
    "_World2Shadow1", "_World2Shadow2",
    "_World2Shadow3", "orvex_LightmapMatrix",
    "_Projector",     "_ProjectorDistance",
    "_ProjectorClip", "_GUIClipTextureMatrix",
    "_LightMatrix0"};

constexpr std::array<NameEntry, 5> kMatrixAliases = {{{"orvex_World2Shadow", 5},
                                                      {"orvex_World2Shadow0", 5},
                                                      {"orvex_World2Shadow1", 6},
                                                      {"orvex_World2Shadow2", 7},
                                                      {"orvex_World2Shadow3", 8}}};

constexpr std::array<const char*, kShaderTexEnvCount> kTexEnvNames = {"white",
                                                                      "black",
                                                                      "red",
                                                                      "gray",
                                                                      "grey",
                                                                      "grayscaleRamp",
                                                                      "greyscaleRamp",
                                                                      "bump",
                                                                      "lightmap",
                                                                      "orvex_Lightmap",
                                                                      "orvex_LightmapInd",
                                                                      "orvex_LightmapThird",
                                                                      "_DitherMaskLOD",
                                                                      "orvex_RandomRotation16"};

constexpr auto kSortedInstanceMatrices = SortedNames(kInstanceMatrixNames);
constexpr auto kSortedInstanceVectors = SortedNames(kInstanceVectorNames);
constexpr auto kSortedVectors = SortedNames(kVectorNames, kVectorAliases);
constexpr auto kSortedMatrices = SortedNames(kMatrixNames, kMatrixAliases);
constexpr auto kSortedTexEnvs = SortedNames(kTexEnvNames);

}  // namespace

int GetBuiltinInstanceMatrixParamIndex(const char* name) {
  return Lookup(kSortedInstanceMatrices, name);
}

int GetBuiltinInstanceVectorParamIndex(const char* name) {
  return Lookup(kSortedInstanceVectors, name);
}

int GetBuiltinVectorParamIndex(const char* name) {
  return Lookup(kSortedVectors, name);
}

int GetBuiltinMatrixParamIndex(const char* name) {
  return Lookup(kSortedMatrices, name);
}

int GetBuiltinTexEnvParamIndex(const char* name) {
  return Lookup(kSortedTexEnvs, name);
}

const char* GetBuiltinVectorParamName(int index) {
  return NameAt(kVectorNames, index);
}

const char* GetBuiltinMatrixParamName(int index) {
  return NameAt(kMatrixNames, index);
}

const char* GetBuiltinTexEnvParamName(int index) {
  return NameAt(kTexEnvNames, index);
}
