#include "Runtime/Resources/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Persistence/PersistentManager.h"

namespace {

struct BuiltinResource {
  int32_t localID;
  const char* name;
  const char* className;
};

constexpr BuiltinResource kBuiltinResources[] = {
    {17, "Internal-ErrorShader.shader", "Shader"},
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10753, "Sprites-Default.shader", "Shader"},
    {10754, "Sprites-Default.mat", "Material"},
    {11000, "GameSkin/GameSkin.guiskin", "ScriptBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},  // the file's own spelling
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11998, "DeveloperConsole", "ScriptAsset"},
    {11999, "UserAuthorizationDialog", "ScriptAsset"},
    {12000, "Terrain", "ScriptAsset"},
    {12001, "GUISkin", "ScriptAsset"},
};

// Ordered by name, then class: the key of a look-up is the pair.
bool EntryBefore(const char* name, int classID, const char* otherName, int otherClassID) {
  const int order = strcmp(name, otherName);
  return order < 0 || (order == 0 && classID < otherClassID);
}

BuiltinResourceManager* g_BuiltinResourceManager = nullptr;

void CreateBuiltinResourceManager() {
  g_BuiltinResourceManager = new BuiltinResourceManager;
}

void DestroyBuiltinResourceManager() {
  delete g_BuiltinResourceManager;
  g_BuiltinResourceManager = nullptr;
}

const bool g_BuiltinResourceManagerRegistered = [] {
  RegisterRuntimeInitializeAndCleanup(&CreateBuiltinResourceManager, &DestroyBuiltinResourceManager, 0);
  return true;
}();

}  // namespace

void BuiltinResourceManager::RegisterResource(int32_t localID, const char* name, const char* className) {
  PersistentManager* persistentManager = GetPersistentManager();
  const int32_t instanceID = persistentManager != nullptr ? persistentManager->GetInstanceIDFromPathAndFileID(
                                                                kResourceFilePath, localID)
                                                          : 0;
  m_Entries.push_back({name, Object::StringToClassID(className), localID, instanceID});
}

void BuiltinResourceManager::InitializeResources() {
  m_Entries.clear();
  for (const BuiltinResource& resource : kBuiltinResources)
    RegisterResource(resource.localID, resource.name, resource.className);
  std::sort(m_Entries.begin(), m_Entries.end(),
            [](const Entry& a, const Entry& b) { return EntryBefore(a.name, a.classID, b.name, b.classID); });
}

const BuiltinResourceManager::Entry* BuiltinResourceManager::FindResource(int classID,
                                                                          const std::string& name) const {
  auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0, [&](const Entry& entry, int) {
    return EntryBefore(entry.name, entry.classID, name.c_str(), classID);
  });
  if (found == m_Entries.end() || found->classID != classID || name != found->name) return nullptr;
  return &*found;
}

Object* BuiltinResourceManager::GetResource(int classID, const std::string& name) {
  const Entry* entry = FindResource(classID, name);
  if (entry == nullptr) return nullptr;
  Object* object = InstanceIDToObject(entry->instanceID);
  if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), classID)) return object;
  ErrorString(("The resource " + name + " could not be loaded from the resource file!").c_str());
  return nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager() {
  ORVEX_ASSERT(g_BuiltinResourceManager != nullptr);
  return *g_BuiltinResourceManager;
}

void InitBuiltinResources() {
  GetBuiltinResourceManager().InitializeResources();
}
