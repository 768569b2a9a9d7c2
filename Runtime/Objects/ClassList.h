#pragma once

// Every engine class, one row each, in the order the engine registers them: first the core list, then the
// classes of the seven modules (navigation, animation, physics, terrain, 2D physics, audio, UI), each
// module in its own order. Columns: class name as registered, class ID, base class, whether instances can
// be produced, and the class hooks the class supplies (initialise, post-initialise, cleanup).
//
// Registering a class is one row here plus, in the class body, ORVEX_CLASS(Name, Base) (ObjectDefines.h);
// the macro refuses to compile when the base it names disagrees with the row. Object itself (class ID 0,
// no base) is entered by the object core and has no row.

#define ORVEX_CORE_CLASSES(X)                                                                   \
  X(GameObject, 1, EditorExtension, Concrete, kHookInit | kHookCleanup)                         \
  X(Component, 2, EditorExtension, Concrete, 0)                                                 \
  X(LevelGameManager, 3, GameManager, Abstract, 0)                                              \
  X(Transform, 4, Component, Concrete, 0)                                                       \
  X(TimeManager, 5, GlobalGameManager, Concrete, 0)                                             \
  X(GlobalGameManager, 6, GameManager, Abstract, 0)                                             \
  X(Behaviour, 8, Component, Abstract, kHookInit | kHookCleanup)                                \
  X(GameManager, 9, Object, Abstract, 0)                                                        \
  X(ParticleAnimator, 12, Component, Concrete, kHookInit | kHookCleanup)                        \
  X(InputManager, 13, GlobalGameManager, Concrete, kHookInit | kHookCleanup)                    \
  X(EllipsoidParticleEmitter, 15, ParticleEmitter, Concrete, kHookInit | kHookCleanup)          \
  X(Pipeline, 17, Component, Concrete, 0)                                                       \
  X(EditorExtension, 18, Object, Concrete, 0)                                                   \
  X(Camera, 20, Behaviour, Concrete, kHookInit | kHookCleanup)                                  \
  X(Material, 21, NamedObject, Concrete, 0)                                                     \
  X(Mesh, 43, NamedObject, Concrete, 0)                                                         \
  X(MeshRenderer, 23, Renderer, Concrete, kHookInit)                                            \
  X(MeshFilter, 33, Component, Concrete, kHookInit | kHookCleanup)                              \
  X(Renderer, 25, Component, Abstract, kHookInit | kHookPostInit | kHookCleanup)                \
  X(ParticleRenderer, 26, Renderer, Concrete, 0)                                                \
  X(Texture, 27, NamedObject, Abstract, 0)                                                      \
  X(Texture2D, 28, Texture, Concrete, 0)                                                        \
  X(SceneSettings, 29, LevelGameManager, Concrete, kHookInit | kHookCleanup)                    \
  X(OcclusionPortal, 41, Component, Concrete, 0)                                                \
  X(Skybox, 45, Behaviour, Concrete, 0)                                                         \
  X(QualitySettings, 47, GlobalGameManager, Concrete, kHookInit | kHookCleanup)                 \
  X(Shader, 48, TextAsset, Concrete, 0)                                                         \
  X(TextAsset, 49, NamedObject, Concrete, 0)                                                    \
  X(ComputeShader, 72, NamedObject, Concrete, 0)                                                \
  X(WorldParticleCollider, 76, Component, Concrete, 0)                                          \
  X(TagManager, 78, GlobalGameManager, Concrete, 0)                                             \
  X(RenderTexture, 84, Texture, Concrete, 0)                                                    \
  X(MeshParticleEmitter, 87, ParticleEmitter, Concrete, kHookInit | kHookCleanup)               \
  X(ParticleEmitter, 88, Component, Abstract, kHookInit | kHookCleanup)                         \
  X(Cubemap, 89, Texture2D, Concrete, 0)                                                        \
  X(GUILayer, 92, Behaviour, Concrete, kHookInit | kHookCleanup)                                \
  X(ScriptMapper, 94, GlobalGameManager, Concrete, 0)                                           \
  X(TrailRenderer, 96, Renderer, Concrete, kHookInit)                                           \
  X(DelayedCallManager, 98, GlobalGameManager, Concrete, 0)                                     \
  X(TextMesh, 102, Component, Concrete, kHookInit | kHookCleanup)                               \
  X(Light, 108, Behaviour, Concrete, kHookInit | kHookCleanup)                                  \
  X(CGProgram, 109, TextAsset, Concrete, 0)                                                     \
  X(LightProbes, 197, NamedObject, Concrete, kHookInit | kHookCleanup)                          \
  X(ResourceManager, 147, GlobalGameManager, Concrete, 0)                                       \
  X(Texture3D, 117, Texture, Concrete, 0)                                                       \
  X(Projector, 119, Behaviour, Concrete, kHookInit | kHookCleanup)                              \
  X(LineRenderer, 120, Renderer, Concrete, kHookInit)                                           \
  X(Flare, 121, NamedObject, Concrete, 0)                                                       \
  X(Halo, 122, Behaviour, Concrete, kHookInit | kHookCleanup)                                   \
  X(LensFlare, 123, Behaviour, Concrete, kHookInit | kHookCleanup)                              \
  X(FlareLayer, 124, Behaviour, Concrete, 0)                                                    \
  X(HaloLayer, 125, Behaviour, Concrete, 0)                                                     \
  X(HaloManager, 127, LevelGameManager, Concrete, 0)                                            \
  X(PreloadData, 150, NamedObject, Concrete, 0)                                                 \
  X(LightmapSettings, 157, LevelGameManager, Concrete, 0)                                       \
  X(RenderSettings, 104, LevelGameManager, Concrete, kHookInit | kHookPostInit | kHookCleanup)  \
  X(NamedObject, 130, EditorExtension, Abstract, 0)                                             \
  X(GUIText, 132, GUIElement, Concrete, 0)                                                      \
  X(GUITexture, 131, GUIElement, Concrete, kHookInit | kHookCleanup)                            \
  X(Font, 128, NamedObject, Concrete, kHookInit | kHookCleanup)                                 \
  X(GUIElement, 133, Behaviour, Abstract, 0)                                                    \
  X(SkinnedMeshRenderer, 137, Renderer, Concrete, kHookInit | kHookCleanup)                     \
  X(BuildSettings, 141, GlobalGameManager, Concrete, 0)                                         \
  X(AssetBundle, 142, NamedObject, Concrete, 0)                                                 \
  X(OcclusionArea, 192, Component, Concrete, kHookInit | kHookCleanup)                          \
  X(ParticleSystem, 198, Component, Concrete, kHookInit | kHookCleanup)                         \
  X(ParticleSystemRenderer, 199, Renderer, Concrete, kHookInit)                                 \
  X(GraphicsSettings, 30, GlobalGameManager, Concrete, kHookInit | kHookCleanup)                \
  X(PlayerSettings, 129, GlobalGameManager, Concrete, kHookInit | kHookPostInit | kHookCleanup) \
  X(SubstanceArchive, 184, NamedObject, Concrete, kHookInit | kHookPostInit | kHookCleanup)     \
  X(ProceduralMaterial, 185, Material, Concrete, 0)                                             \
  X(ProceduralTexture, 186, Texture, Concrete, 0)                                               \
  X(LODGroup, 205, Component, Concrete, kHookInit | kHookCleanup)                               \
  X(LightProbeGroup, 220, Behaviour, Concrete, 0)                                               \
  X(WindZone, 182, Behaviour, Concrete, 0)                                                      \
  X(ScriptAsset, 115, TextAsset, Concrete, 0)                                                   \
  X(AssemblyManager, 116, GlobalGameManager, Concrete, 0)                                       \
  X(ScriptBehaviour, 114, Behaviour, Concrete, kHookInit | kHookCleanup)                        \
  X(NetworkView, 148, Behaviour, Concrete, kHookInit | kHookCleanup)                            \
  X(NetworkManager, 149, GlobalGameManager, Concrete, kHookInit | kHookCleanup)                 \
  X(MasterServerInterface, 155, GlobalGameManager, Concrete, 0)                                 \
  X(SpriteRenderer, 212, Renderer, Concrete, kHookInit | kHookCleanup)                          \
  X(Sprite, 213, NamedObject, Concrete, 0)                                                      \
  X(SparseTexture, 171, Texture, Concrete, 0)

#define ORVEX_NAVIGATION_CLASSES(X)                                             \
  X(NavMeshLayers, 126, GlobalGameManager, Concrete, 0)                         \
  X(NavMesh, 194, NamedObject, Concrete, 0)                                     \
  X(NavMeshAgent, 195, Behaviour, Concrete, kHookInit | kHookCleanup)           \
  X(NavMeshSettings, 196, LevelGameManager, Concrete, kHookInit | kHookCleanup) \
  X(OffMeshLink, 191, Behaviour, Concrete, 0)                                   \
  X(NavMeshObstacle, 208, Behaviour, Concrete, kHookInit | kHookCleanup)

#define ORVEX_ANIMATION_CLASSES(X)                                                         \
  X(Animation, 111, Behaviour, Concrete, kHookInit | kHookCleanup)                         \
  X(AnimationClip, 74, Motion, Concrete, kHookInit | kHookCleanup)                         \
  X(RuntimeAnimatorController, 93, NamedObject, Abstract, 0)                               \
  X(AnimatorController, 91, RuntimeAnimatorController, Concrete, kHookInit | kHookCleanup) \
  X(Animator, 95, Behaviour, Concrete, kHookInit | kHookCleanup)                           \
  X(Avatar, 90, NamedObject, Concrete, 0)                                                  \
  X(Motion, 207, NamedObject, Abstract, 0)                                                 \
  X(AnimatorOverrideController, 221, RuntimeAnimatorController, Concrete, kHookInit | kHookCleanup)

#define ORVEX_PHYSICS_CLASSES(X)                                               \
  X(Rigidbody, 54, Component, Concrete, kHookInit | kHookCleanup)              \
  X(PhysicsManager, 55, GlobalGameManager, Concrete, kHookInit | kHookCleanup) \
  X(Collider, 56, Component, Abstract, kHookInit | kHookCleanup)               \
  X(Joint, 57, Component, Abstract, 0)                                         \
  X(HingeJoint, 59, Joint, Concrete, 0)                                        \
  X(MeshCollider, 64, Collider, Concrete, kHookInit | kHookCleanup)            \
  X(BoxCollider, 65, Collider, Concrete, 0)                                    \
  X(ConstantForce, 75, Behaviour, Concrete, 0)                                 \
  X(PhysicMaterial, 134, NamedObject, Concrete, kHookInit | kHookCleanup)      \
  X(SphereCollider, 135, Collider, Concrete, 0)                                \
  X(CapsuleCollider, 136, Collider, Concrete, 0)                               \
  X(FixedJoint, 138, Joint, Concrete, 0)                                       \
  X(RaycastCollider, 140, Collider, Concrete, kHookInit | kHookCleanup)        \
  X(CharacterController, 143, Collider, Concrete, kHookInit | kHookCleanup)    \
  X(CharacterJoint, 144, Joint, Concrete, 0)                                   \
  X(SpringJoint, 145, Joint, Concrete, 0)                                      \
  X(WheelCollider, 146, Collider, Concrete, kHookInit | kHookCleanup)          \
  X(ConfigurableJoint, 153, Joint, Concrete, kHookInit | kHookCleanup)         \
  X(Cloth, 183, Behaviour, Abstract, kHookInit | kHookCleanup)                 \
  X(InteractiveCloth, 160, Cloth, Concrete, 0)                                 \
  X(ClothRenderer, 161, Renderer, Concrete, 0)                                 \
  X(SkinnedCloth, 163, Cloth, Concrete, 0)                                     \
  X(TerrainCollider, 154, Collider, Concrete, kHookInit | kHookCleanup)

#define ORVEX_TERRAIN_CLASSES(X)                                       \
  X(TerrainData, 156, NamedObject, Concrete, kHookInit | kHookCleanup) \
  X(Tree, 193, Component, Concrete, kHookInit | kHookCleanup)

#define ORVEX_PHYSICS2D_CLASSES(X)                                                \
  X(Physics2DSettings, 19, GlobalGameManager, Concrete, kHookInit | kHookCleanup) \
  X(Rigidbody2D, 50, Component, Concrete, kHookInit | kHookCleanup)               \
  X(Collider2D, 53, Behaviour, Abstract, kHookInit | kHookCleanup)                \
  X(CircleCollider2D, 58, Collider2D, Concrete, 0)                                \
  X(PolygonCollider2D, 60, PolygonColliderBase2D, Concrete, 0)                    \
  X(PolygonColliderBase2D, 69, Collider2D, Abstract, 0)                           \
  X(BoxCollider2D, 61, Collider2D, Concrete, 0)                                   \
  X(EdgeCollider2D, 68, Collider2D, Concrete, 0)                                  \
  X(Joint2D, 230, Behaviour, Abstract, 0)                                         \
  X(AnchoredJoint2D, 229, Joint2D, Abstract, 0)                                   \
  X(SpringJoint2D, 231, AnchoredJoint2D, Concrete, 0)                             \
  X(DistanceJoint2D, 232, AnchoredJoint2D, Concrete, 0)                           \
  X(HingeJoint2D, 233, AnchoredJoint2D, Concrete, 0)                              \
  X(SliderJoint2D, 234, AnchoredJoint2D, Concrete, 0)                             \
  X(WheelJoint2D, 235, AnchoredJoint2D, Concrete, 0)                              \
  X(PhysicsMaterial2D, 62, NamedObject, Concrete, 0)

#define ORVEX_AUDIO_CLASSES(X)                                               \
  X(AudioManager, 11, GlobalGameManager, Concrete, kHookInit | kHookCleanup) \
  X(AudioListener, 81, AudioBehaviour, Concrete, kHookInit | kHookCleanup)   \
  X(AudioSource, 82, AudioBehaviour, Concrete, kHookInit | kHookCleanup)     \
  X(AudioClip, 83, NamedObject, Concrete, kHookInit | kHookCleanup)          \
  X(AudioBehaviour, 180, Behaviour, Abstract, 0)                             \
  X(AudioReverbFilter, 164, AudioFilter, Concrete, 0)                        \
  X(AudioHighPassFilter, 165, AudioFilter, Concrete, 0)                      \
  X(AudioChorusFilter, 166, AudioFilter, Concrete, 0)                        \
  X(AudioReverbZone, 167, Behaviour, Concrete, 0)                            \
  X(AudioEchoFilter, 168, AudioFilter, Concrete, 0)                          \
  X(AudioLowPassFilter, 169, AudioFilter, Concrete, 0)                       \
  X(AudioDistortionFilter, 170, AudioFilter, Concrete, 0)                    \
  X(AudioFilter, 181, Behaviour, Abstract, 0)                                \
  X(WebCamTexture, 158, Texture, Concrete, 0)

#define ORVEX_UI_CLASSES(X)                                             \
  X(CanvasRenderer, 222, Component, Concrete, kHookInit | kHookCleanup) \
  X(CanvasGroup, 225, Behaviour, Concrete, kHookInit | kHookCleanup)    \
  X(RectTransform, 224, Transform, Concrete, kHookInit | kHookCleanup)  \
  X(Canvas, 223, Behaviour, Concrete, kHookInit | kHookCleanup)

#define ORVEX_MODULE_CLASSES(X) \
  ORVEX_NAVIGATION_CLASSES(X)   \
  ORVEX_ANIMATION_CLASSES(X)    \
  ORVEX_PHYSICS_CLASSES(X)      \
  ORVEX_TERRAIN_CLASSES(X)      \
  ORVEX_PHYSICS2D_CLASSES(X)    \
  ORVEX_AUDIO_CLASSES(X)        \
  ORVEX_UI_CLASSES(X)

#define ORVEX_ALL_CLASSES(X) \
  ORVEX_CORE_CLASSES(X)      \
  ORVEX_MODULE_CLASSES(X)

namespace ClassList {
enum ClassHooks : int { kHookInit = 1, kHookPostInit = 2, kHookCleanup = 4 };
inline constexpr bool Abstract = true;
inline constexpr bool Concrete = false;
inline constexpr int kRegisteredClassCount = 157;
}  // namespace ClassList

// ClassID::Name is the class ID of every registered class.
namespace ClassID {
enum : int {
  Object = 0,
#define ORVEX_CLASS_ID(name, id, base, abstract, hooks) name = (id),
  ORVEX_ALL_CLASSES(ORVEX_CLASS_ID)
#undef ORVEX_CLASS_ID
};
}  // namespace ClassID

namespace ClassList {

struct Row {
  const char* name;
  int classID;
  int baseClassID;
  bool isAbstract;
  int hooks;
};

inline constexpr Row kRows[] = {
#define ORVEX_CLASS_ROW(name, id, base, abstract, hooks) {#name, id, ClassID::base, abstract, hooks},
    ORVEX_ALL_CLASSES(ORVEX_CLASS_ROW)
#undef ORVEX_CLASS_ROW
};
static_assert(sizeof(kRows) / sizeof(kRows[0]) == kRegisteredClassCount);

// The row's index in kRows; -1 for Object and for IDs no class has. Lookups go by index, which stays a
// constant expression in every build (sanitizers instrument pointer comparisons).
constexpr int FindRowIndex(int classID) {
  for (int i = 0; i < kRegisteredClassCount; ++i) {
    if (kRows[i].classID == classID) return i;
  }
  return -1;
}

// -1 for Object and for IDs no class has.
constexpr int GetBaseClassID(int classID) {
  const int index = FindRowIndex(classID);
  return index >= 0 ? kRows[index].baseClassID : -1;
}

constexpr bool IsAbstract(int classID) {
  const int index = FindRowIndex(classID);
  return index < 0 || kRows[index].isAbstract;
}

constexpr int GetHooks(int classID) {
  const int index = FindRowIndex(classID);
  return index >= 0 ? kRows[index].hooks : 0;
}

// The registered name; empty for IDs no class has.
constexpr const char* GetClassName(int classID) {
  const int index = FindRowIndex(classID);
  return index >= 0 ? kRows[index].name : "";
}

constexpr bool DerivesFrom(int classID, int baseClassID) {
  for (int id = classID; id >= 0; id = GetBaseClassID(id)) {
    if (id == baseClassID) return true;
  }
  return false;
}

// Classes whose instances reference tracing leaves out: textures (except procedural ones) and a few
// assets and managers.
constexpr bool IsExemptClass(int classID) {
  if (DerivesFrom(classID, ClassID::Texture)) return classID != ClassID::ProceduralTexture;
  switch (classID) {
    case ClassID::Mesh:
    case ClassID::AssetBundle:
    case ClassID::ScriptAsset:
    case ClassID::TagManager:
    case ClassID::ResourceManager:
    case ClassID::ScriptMapper:
    case ClassID::PreloadData:
    case ClassID::NetworkManager:
      return true;
    default:
      return false;
  }
}

}  // namespace ClassList
