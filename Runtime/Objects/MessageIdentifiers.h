#pragma once

#include "Runtime/Objects/MessageIdentifier.h"

// The engine's messages, in registration order. Their IDs are the ranks of their names in byte-wise order
// (0 "ForceRecreateCollider" ... 59 "ShiftLightmapIndex"); "OnDestroyedComponent" has none.
#define ORVEX_ENGINE_MESSAGES(X)                                                                             \
  X(TriggerEnter, "OnTriggerEnter", kSendToScripts, ClassID::Collider, nullptr)                              \
  X(TriggerExit, "OnTriggerExit", kSendToScripts, ClassID::Collider, nullptr)                                \
  X(TriggerStay, "OnTriggerStay", kSendToScripts, ClassID::Collider, nullptr)                                \
  X(CollisionEnter, "OnCollisionEnter", kSendToScripts, kCollisionParameter, nullptr)                        \
  X(CollisionExit, "OnCollisionExit", kSendToScripts, kCollisionParameter, nullptr)                          \
  X(CollisionStay, "OnCollisionStay", kSendToScripts, kCollisionParameter, nullptr)                          \
  X(CollisionEnter2D, "OnCollisionEnter2D", kSendToScripts, kCollision2DParameter, nullptr)                  \
  X(CollisionExit2D, "OnCollisionExit2D", kSendToScripts, kCollision2DParameter, nullptr)                    \
  X(CollisionStay2D, "OnCollisionStay2D", kSendToScripts, kCollision2DParameter, nullptr)                    \
  X(TriggerEnter2D, "OnTriggerEnter2D", kSendToScripts, ClassID::Collider2D, nullptr)                        \
  X(TriggerExit2D, "OnTriggerExit2D", kSendToScripts, ClassID::Collider2D, nullptr)                          \
  X(TriggerStay2D, "OnTriggerStay2D", kSendToScripts, ClassID::Collider2D, nullptr)                          \
  X(JointBreak, "OnJointBreak", kSendToScripts, kFloatParameter, nullptr)                                    \
  X(TransformChanged, "OnTransformChanged", 0, kIntParameter, nullptr)                                       \
  X(BeforeTransformParentChanged, "OnBeforeTransformParentChanged", kSendToScripts, kNoParameter, nullptr)   \
  X(TransformParentChanged, "OnTransformParentChanged", kSendToScripts, kNoParameter, nullptr)               \
  X(TransformChildrenChanged, "OnTransformChildrenChanged", kSendToScripts, kNoParameter, nullptr)           \
  X(ParticleCollision, "OnParticleCollision", kSendToScripts, ClassID::GameObject, nullptr)                  \
  X(DidModifyMeshValidity, "OnDidModifyMeshValidity", 0, kNoParameter, nullptr)                              \
  X(DidModifyMeshDelete, "OnDidModifyMeshDelete", 0, ClassID::Mesh, nullptr)                                 \
  X(DidModifyMeshBounds, "OnDidModifyMeshBounds", 0, kNoParameter, nullptr)                                  \
  X(DidModifyMesh, "OnDidModifyMesh", 0, kNoParameter, nullptr)                                              \
  X(LayersChanged, "OnLayersChanged", 0, kNoParameter, nullptr)                                              \
  X(DestroyedComponent, "OnDestroyedComponent", kUnregistered, kNoParameter, nullptr)                        \
  X(DidAddComponent, "OnDidAddComponent", 0, ClassID::Component, nullptr)                                    \
  X(BecameVisible, "OnBecameVisible", kSendToScripts, kNoParameter, nullptr)                                 \
  X(BecameInvisible, "OnBecameInvisible", kSendToScripts, kNoParameter, nullptr)                             \
  X(WillRenderObject, "OnWillRenderObject", kSendToScripts | kDontSendToDisabled, kNoParameter, nullptr)     \
  X(PreCull, "OnPreCull", kSendToScripts | kDontSendToDisabled, kNoParameter, nullptr)                       \
  X(PostRender, "OnPostRender", kSendToScripts | kDontSendToDisabled, kNoParameter, nullptr)                 \
  X(PreRender, "OnPreRender", kSendToScripts | kDontSendToDisabled, kNoParameter, nullptr)                   \
  X(ControllerColliderHit, "OnControllerColliderHit", kSendToScripts, kScriptObjectParameter, nullptr)       \
  X(AnimatorMove, "OnAnimatorMove", kSendToScripts | kDontSendToDisabled, kNoParameter, nullptr)             \
  X(AnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 0, kAnimatorMoveParameter, nullptr)                        \
  X(AnimatorIK, "OnAnimatorIK", kSendToScripts | kDontSendToDisabled, kIntParameter, nullptr)                \
  X(ForceRecreateCollider, "ForceRecreateCollider", 0, kNoParameter, nullptr)                                \
  X(RecreateRigidBodyDependencies2D, "RecreateRigidBodyDependencies2D", 0, ClassID::Rigidbody2D, nullptr)    \
  X(ServerInitialized, "OnServerInitialized", kSendToScripts, kIntParameter, "NetworkPlayer")                \
  X(PlayerConnected, "OnPlayerConnected", kSendToScripts, kIntParameter, "NetworkPlayer")                    \
  X(ConnectedToServer, "OnConnectedToServer", kSendToScripts, kNoParameter, nullptr)                         \
  X(PlayerDisconnected, "OnPlayerDisconnected", kSendToScripts, kIntParameter, "NetworkPlayer")              \
  X(DisconnectedFromServer, "OnDisconnectedFromServer", kSendToScripts, kIntParameter,                       \
    "NetworkDisconnection")                                                                                  \
  X(FailedToConnect, "OnFailedToConnect", kSendToScripts, kIntParameter, "NetworkConnectionError")           \
  X(FailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", kSendToScripts, kIntParameter,         \
    "NetworkConnectionError")                                                                                \
  X(DisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", kSendToScripts, kIntParameter,           \
    "NetworkDisconnection")                                                                                  \
  X(MasterServerEvent, "OnMasterServerEvent", kSendToScripts, kIntParameter, "MasterServerEvent")            \
  X(LevelWasLoaded, "OnLevelWasLoaded", kSendToScripts, kIntParameter, nullptr)                              \
  X(ApplicationPause, "OnApplicationPause", kSendToScripts, kBoolParameter, nullptr)                         \
  X(ApplicationFocus, "OnApplicationFocus", kSendToScripts, kBoolParameter, nullptr)                         \
  X(ApplicationQuit, "OnApplicationQuit", kSendToScripts, kNoParameter, nullptr)                             \
  X(TerrainChanged, "OnTerrainChanged", kSendToScripts, kIntParameter, "TerrainChangedFlags")                \
  X(SetLightmapIndex, "SetLightmapIndex", kSendToScripts, kIntParameter, nullptr)                            \
  X(ShiftLightmapIndex, "ShiftLightmapIndex", kSendToScripts, kIntParameter, nullptr)                        \
  X(DidModifyAnimatorController, "OnDidModifyAnimatorController", 0, kNoParameter, nullptr)                  \
  X(DidModifyMotion, "OnDidModifyMotion", 0, kNoParameter, nullptr)                                          \
  X(DidVelocityChange, "OnDidVelocityChange", kDontSendToDisabled, kVelocityParameter, nullptr)              \
  X(DidModifyAvatar, "OnDidModifyAvatar", 0, kNoParameter, nullptr)                                          \
  X(RectTransformRemoved, "OnRectTransformRemoved", kSendToScripts, kNoParameter, nullptr)                   \
  X(RectTransformDimensionsChange, "OnRectTransformDimensionsChange", kSendToScripts, kNoParameter, nullptr) \
  X(CanvasGroupChanged, "OnCanvasGroupChanged", kSendToScripts, kNoParameter, nullptr)                       \
  X(CanvasHierarchyChanged, "OnCanvasHierarchyChanged", kSendToScripts, kNoParameter, nullptr)

// kTransformChanged, kDidAddComponent, kLayersChanged, ...: the message named like the record without "On".
#define ORVEX_DECLARE_ENGINE_MESSAGE(name, text, options, parameter, scriptType) \
  extern MessageIdentifier k##name;
ORVEX_ENGINE_MESSAGES(ORVEX_DECLARE_ENGINE_MESSAGE)
#undef ORVEX_DECLARE_ENGINE_MESSAGE

inline constexpr int kEngineMessageIdentifierCount = 61;
