#include "Runtime/Persistence/FieldRenameRegistry.h"

#include <map>
#include <utility>

#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"

namespace {

// Keyed by (class name, current field name), both in byte order. Names are copied, so callers need not
// keep their text alive.
using FieldRenameMap = std::map<std::pair<std::string, std::string>, std::set<std::string>>;

FieldRenameMap* g_FieldRenames = nullptr;

// The renames of the engine's own classes.
struct EngineFieldRename {
  const char* className;
  const char* oldFieldName;
  const char* newFieldName;
};
constexpr EngineFieldRename kEngineFieldRenames[] = {
    {"Camera", "is ortho graphic", "orthographic"},
    {"Projector", "m_IsOrthoGraphic", "m_Orthographic"},
    {"Projector", "m_OrthoGraphicSize", "m_OrthographicSize"},
    {"RenderSettings", "m_Ambient", "m_AmbientLight"},
    {"SkinnedMeshRenderer", "m_LodMesh", "m_Mesh"},
    {"SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen"},
    {"MeshFilter", "m_LodMesh", "m_Mesh"},
    {"LineRenderer", "m_WorldSpace", "m_UseWorldSpace"},
    {"PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb"},
    {"PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb"},
    {"GUISkin", "customStyles", "m_CustomStyles"},
    {"ScriptBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier"},
    {"RectTransform", "m_Position", "m_AnchoredPosition"},
    {"Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics"},
    {"Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible"},
    {"AnimationClip", "m_UseCompression", "m_Compressed"},
    {"AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings"},
    {"AvatarConstant", "m_Skeleton", "m_AvatarSkeleton"},
    {"AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose"},
    {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
    {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
    {"StateConstant", "m_ID", "m_PathID"},
    {"Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks"},
    {"PhysicMaterial", "bouncyness", "bounciness"},
    {"PhysicsManager", "m_BounceTreshold", "m_BounceThreshold"},
};

// Most of the classes that rename fields have no class of their own yet, so the engine's renames are
// recorded with the registry instead of by each class's initialisation; recording one again changes nothing.
void CreateFieldRenameRegistry() {
  if (g_FieldRenames == nullptr) g_FieldRenames = new FieldRenameMap();
  for (const EngineFieldRename& rename : kEngineFieldRenames)
    RegisterFieldRename(rename.className, rename.oldFieldName, rename.newFieldName);
}

void DestroyFieldRenameRegistry() {
  delete g_FieldRenames;
  g_FieldRenames = nullptr;
}

const bool g_FieldRenameRegistryRegistered = [] {
  RegisterRuntimeInitializeAndCleanup(&CreateFieldRenameRegistry, &DestroyFieldRenameRegistry, 0);
  return true;
}();

}  // namespace

void RegisterFieldRename(const char* className, const char* oldFieldName, const char* newFieldName) {
  if (g_FieldRenames == nullptr) g_FieldRenames = new FieldRenameMap();
  (*g_FieldRenames)[{className, newFieldName}].insert(oldFieldName);
}

const std::set<std::string>* GetFieldRenames(const char* className, const char* fieldName) {
  if (g_FieldRenames == nullptr) return nullptr;
  auto found = g_FieldRenames->find({className, fieldName});
  return found != g_FieldRenames->end() ? &found->second : nullptr;
}
