#pragma once

namespace zemra {
class ClassInfo;
class MethodInfo;
}  // namespace zemra

// The managed classes and methods the engine reaches often, looked up once when the scripting manager loads
// (ScriptingManager::FillCommonClasses), in this order. A missing entry stays null and every user tests it
// (a missing optional class switches off the feature that needs it). Rows:
//   CLASS(member, assembly, namespace, name)            reported when missing
//   CLASS_OPTIONAL(member, assembly, namespace, name)   silent when missing
//   METHOD(member, assembly, namespace, class, method)  any parameter count, base classes searched; reported
//   METHOD_OPTIONAL(member, assembly, namespace, class, method)
//   ATTRIBUTE(member, name)                             an engine class ("OrvexEngine"), reported
//   ATTRIBUTE_OPTIONAL(member, namespace, name)         an engine class of another namespace, silent
//   ARRAY(member, element member, rank)
#define ORVEX_COMMON_SCRIPTING_CLASSES(CLASS, CLASS_OPTIONAL, METHOD, METHOD_OPTIONAL, ATTRIBUTE,            \
                                       ATTRIBUTE_OPTIONAL, ARRAY)                                            \
  CLASS(scriptBehaviour, "OrvexEngine.dll", "OrvexEngine", "ScriptBehaviour")                                \
  CLASS(component, "OrvexEngine.dll", "OrvexEngine", "Component")                                            \
  CLASS(scriptableObject, "OrvexEngine.dll", "OrvexEngine", "ScriptableObject")                              \
  CLASS(vector2, "OrvexEngine.dll", "OrvexEngine", "Vector2")                                                \
  CLASS(vector3, "OrvexEngine.dll", "OrvexEngine", "Vector3")                                                \
  CLASS(vector4, "OrvexEngine.dll", "OrvexEngine", "Vector4")                                                \
  CLASS(rect, "OrvexEngine.dll", "OrvexEngine", "Rect")                                                      \
  CLASS(rectOffset, "OrvexEngine.dll", "OrvexEngine", "RectOffset")                                          \
  CLASS(quaternion, "OrvexEngine.dll", "OrvexEngine", "Quaternion")                                          \
  CLASS(matrix4x4, "OrvexEngine.dll", "OrvexEngine", "Matrix4x4")                                            \
  CLASS(bounds, "OrvexEngine.dll", "OrvexEngine", "Bounds")                                                  \
  CLASS(resolution, "OrvexEngine.dll", "OrvexEngine", "Resolution")                                          \
  CLASS(particle, "OrvexEngine.dll", "OrvexEngine", "Particle")                                              \
  CLASS(color, "OrvexEngine.dll", "OrvexEngine", "Color")                                                    \
  CLASS(color32, "OrvexEngine.dll", "OrvexEngine", "Color32")                                                \
  CLASS_OPTIONAL(raycastHit, "OrvexEngine.dll", "OrvexEngine", "RaycastHit")                                 \
  CLASS_OPTIONAL(raycastHit2D, "OrvexEngine.dll", "OrvexEngine", "RaycastHit2D")                             \
  CLASS_OPTIONAL(animationState, "OrvexEngine.dll", "OrvexEngine", "AnimationState")                         \
  CLASS_OPTIONAL(collider, "OrvexEngine.dll", "OrvexEngine", "Collider")                                     \
  CLASS(camera, "OrvexEngine.dll", "OrvexEngine", "Camera")                                                  \
  CLASS(renderTexture, "OrvexEngine.dll", "OrvexEngine", "RenderTexture")                                    \
  CLASS(layerMask, "OrvexEngine.dll", "OrvexEngine", "LayerMask")                                            \
  CLASS(waitForSeconds, "OrvexEngine.dll", "OrvexEngine", "WaitForSeconds")                                  \
  CLASS(waitForFixedUpdate, "OrvexEngine.dll", "OrvexEngine", "WaitForFixedUpdate")                          \
  CLASS(waitForEndOfFrame, "OrvexEngine.dll", "OrvexEngine", "WaitForEndOfFrame")                            \
  CLASS(characterInfo, "OrvexEngine.dll", "OrvexEngine", "CharacterInfo")                                    \
  METHOD(fontInvokeTextureRebuilt, "OrvexEngine.dll", "OrvexEngine", "Font",                                 \
         "InvokeTextureRebuilt_Internal")                                                                    \
  CLASS_OPTIONAL(www, "OrvexEngine.dll", "OrvexEngine", "WWW")                                               \
  CLASS_OPTIONAL(mesh, "OrvexEngine.dll", "OrvexEngine", "Mesh")                                             \
  CLASS(coroutine, "OrvexEngine.dll", "OrvexEngine", "Coroutine")                                            \
  CLASS_OPTIONAL(collision, "OrvexEngine.dll", "OrvexEngine", "Collision")                                   \
  CLASS_OPTIONAL(contactPoint, "OrvexEngine.dll", "OrvexEngine", "ContactPoint")                             \
  CLASS_OPTIONAL(controllerColliderHit, "OrvexEngine.dll", "OrvexEngine", "ControllerColliderHit")           \
  CLASS_OPTIONAL(collision2D, "OrvexEngine.dll", "OrvexEngine", "Collision2D")                               \
  CLASS_OPTIONAL(contactPoint2D, "OrvexEngine.dll", "OrvexEngine", "ContactPoint2D")                         \
  CLASS(object, "OrvexEngine.dll", "OrvexEngine", "Object")                                                  \
  CLASS(event, "OrvexEngine.dll", "OrvexEngine", "Event")                                                    \
  CLASS(serializeField, "OrvexEngine.dll", "OrvexEngine", "SerializeField")                                  \
  ATTRIBUTE(serializePrivateVariables, "SerializePrivateVariables")                                          \
  ATTRIBUTE(hideInInspector, "HideInInspector")                                                              \
  ATTRIBUTE_OPTIONAL(formerlySerializedAsAttribute, "OrvexEngine.Serialization",                             \
                     "FormerlySerializedAsAttribute")                                                        \
  CLASS(iSerializationCallbackReceiver, "OrvexEngine.dll", "OrvexEngine", "ISerializationCallbackReceiver")  \
  METHOD(serializationCallbackReceiverOnBeforeSerialize, "OrvexEngine.dll", "OrvexEngine",                   \
         "ISerializationCallbackReceiver", "OnBeforeSerialize")                                              \
  METHOD(serializationCallbackReceiverOnAfterDeserialize, "OrvexEngine.dll", "OrvexEngine",                  \
         "ISerializationCallbackReceiver", "OnAfterDeserialize")                                             \
  CLASS_OPTIONAL(rpc, "OrvexEngine.dll", "OrvexEngine", "RPC")                                               \
  CLASS_OPTIONAL(hostData, "OrvexEngine.dll", "OrvexEngine", "HostData")                                     \
  CLASS_OPTIONAL(bitStream, "OrvexEngine.dll", "OrvexEngine", "BitStream")                                   \
  CLASS_OPTIONAL(networkPlayer, "OrvexEngine.dll", "OrvexEngine", "NetworkPlayer")                           \
  CLASS_OPTIONAL(networkViewID, "OrvexEngine.dll", "OrvexEngine", "NetworkViewID")                           \
  CLASS_OPTIONAL(networkMessageInfo, "OrvexEngine.dll", "OrvexEngine", "NetworkMessageInfo")                 \
  CLASS(guiStyle, "OrvexEngine.dll", "OrvexEngine", "GUIStyle")                                              \
  CLASS(textGenerator, "OrvexEngine.dll", "OrvexEngine", "TextGenerator")                                    \
  CLASS(animationCurve, "OrvexEngine.dll", "OrvexEngine", "AnimationCurve")                                  \
  CLASS(boneWeight, "OrvexEngine.dll", "OrvexEngine", "BoneWeight")                                          \
  CLASS_OPTIONAL(terrain, "OrvexEngine.dll", "OrvexEngine", "Terrain")                                       \
  CLASS_OPTIONAL(detailPrototype, "OrvexEngine.dll", "OrvexEngine", "DetailPrototype")                       \
  CLASS_OPTIONAL(treePrototype, "OrvexEngine.dll", "OrvexEngine", "TreePrototype")                           \
  CLASS_OPTIONAL(treeInstance, "OrvexEngine.dll", "OrvexEngine", "TreeInstance")                             \
  CLASS_OPTIONAL(splatPrototype, "OrvexEngine.dll", "OrvexEngine", "SplatPrototype")                         \
  CLASS(animationEvent, "OrvexEngine.dll", "OrvexEngine", "AnimationEvent")                                  \
  CLASS(assetBundleRequest, "OrvexEngine.dll", "OrvexEngine", "AssetBundleRequest")                          \
  CLASS_OPTIONAL(resourceRequest, "OrvexEngine.dll", "OrvexEngine", "ResourceRequest")                       \
  CLASS(asyncOperation, "OrvexEngine.dll", "OrvexEngine", "AsyncOperation")                                  \
  CLASS(assetBundleCreateRequest, "OrvexEngine.dll", "OrvexEngine", "AssetBundleCreateRequest")              \
  CLASS(cacheIndex, "OrvexEngine.dll", "OrvexEngine", "CacheIndex")                                          \
  CLASS_OPTIONAL(cachedFile, "OrvexEngine.dll", "OrvexEngine", "CachedFile")                                 \
  CLASS(keyframe, "OrvexEngine.dll", "OrvexEngine", "Keyframe")                                              \
  CLASS(eventRepeated, "OrvexEngine.dll", "OrvexEngine", "Event")                                            \
  CLASS_OPTIONAL(imageEffectOpaque, "OrvexEngine.dll", "OrvexEngine", "ImageEffectOpaque")                   \
  CLASS_OPTIONAL(imageEffectTransformsToLDR, "OrvexEngine.dll", "OrvexEngine", "ImageEffectTransformsToLDR") \
  CLASS(iEnumerator, "mscorlib.dll", "System.Collections", "IEnumerator")                                    \
  CLASS(systemObject, "mscorlib.dll", "System", "Object")                                                    \
  CLASS(systemString, "mscorlib.dll", "System", "String")                                                    \
  CLASS(systemInt32, "mscorlib.dll", "System", "Int32")                                                      \
  CLASS(systemInt64, "mscorlib.dll", "System", "Int64")                                                      \
  CLASS(systemSingle, "mscorlib.dll", "System", "Single")                                                    \
  CLASS(systemDouble, "mscorlib.dll", "System", "Double")                                                    \
  CLASS(systemByte, "mscorlib.dll", "System", "Byte")                                                        \
  CLASS(systemIntPtr, "mscorlib.dll", "System", "IntPtr")                                                    \
  CLASS(systemUInt16, "mscorlib.dll", "System", "UInt16")                                                    \
  CLASS(systemUInt32, "mscorlib.dll", "System", "UInt32")                                                    \
  CLASS(systemInt16, "mscorlib.dll", "System", "Int16")                                                      \
  CLASS(systemBoolean, "mscorlib.dll", "System", "Boolean")                                                  \
  CLASS(systemMulticastDelegate, "mscorlib.dll", "System", "MulticastDelegate")                              \
  METHOD(attributeHelperEngineGetRequiredComponents, "OrvexEngine.dll", "OrvexEngine",                       \
         "AttributeHelperEngine", "GetRequiredComponents")                                                   \
  METHOD(attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, "OrvexEngine.dll", "OrvexEngine",   \
         "AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion")                               \
  METHOD(setupCoroutineInvokeMember, "OrvexEngine.dll", "OrvexEngine", "SetupCoroutine", "InvokeMember")     \
  METHOD(setupCoroutineInvokeStatic, "OrvexEngine.dll", "OrvexEngine", "SetupCoroutine", "InvokeStatic")     \
  METHOD(attributeHelperEngineCheckIsEditorScript, "OrvexEngine.dll", "OrvexEngine",                         \
         "AttributeHelperEngine", "CheckIsEditorScript")                                                     \
  METHOD(stackTraceUtilityExtractStackTrace, "OrvexEngine.dll", "OrvexEngine", "StackTraceUtility",          \
         "ExtractStackTrace")                                                                                \
  METHOD(stackTraceUtilityExtractStringFromExceptionInternal, "OrvexEngine.dll", "OrvexEngine",              \
         "StackTraceUtility", "ExtractStringFromExceptionInternal")                                          \
  METHOD(stackTraceUtilityPostprocessStacktrace, "OrvexEngine.dll", "OrvexEngine", "StackTraceUtility",      \
         "PostprocessStacktrace")                                                                            \
  METHOD(iEnumeratorMoveNext, "mscorlib.dll", "System.Collections", "IEnumerator", "MoveNext")               \
  METHOD(applicationCallLogCallback, "OrvexEngine.dll", "OrvexEngine", "Application", "CallLogCallback")     \
  METHOD(iEnumeratorGetCurrent, "mscorlib.dll", "System.Collections", "IEnumerator", "get_Current")          \
  METHOD(iDisposableDispose, "mscorlib.dll", "System", "IDisposable", "Dispose")                             \
  METHOD(guiUtilityBeginGUI, "OrvexEngine.dll", "OrvexEngine", "GUIUtility", "BeginGUI")                     \
  METHOD(guiUtilityEndGUI, "OrvexEngine.dll", "OrvexEngine", "GUIUtility", "EndGUI")                         \
  METHOD(guiCallWindowDelegate, "OrvexEngine.dll", "OrvexEngine", "GUI", "CallWindowDelegate")               \
  METHOD(eventInternalMakeMasterEventCurrent, "OrvexEngine.dll", "OrvexEngine", "Event",                     \
         "Internal_MakeMasterEventCurrent")                                                                  \
  METHOD(sendMouseEventsDoSendMouseEvents, "OrvexEngine.dll", "OrvexEngine", "SendMouseEvents",              \
         "DoSendMouseEvents")                                                                                \
  METHOD(stackTraceUtilitySetProjectFolder, "OrvexEngine.dll", "OrvexEngine", "StackTraceUtility",           \
         "SetProjectFolder")                                                                                 \
  CLASS(systemEnum, "mscorlib.dll", "System", "Enum")                                                        \
  ARRAY(floatArray, systemSingle, 1)                                                                         \
  CLASS(gradient, "OrvexEngine.dll", "OrvexEngine", "Gradient")                                              \
  CLASS(gradientColorKey, "OrvexEngine.dll", "OrvexEngine", "GradientColorKey")                              \
  CLASS(gradientAlphaKey, "OrvexEngine.dll", "OrvexEngine", "GradientAlphaKey")                              \
  CLASS_OPTIONAL(proceduralPropertyDescription, "OrvexEngine.dll", "OrvexEngine",                            \
                 "ProceduralPropertyDescription")                                                            \
  CLASS(animatorStateInfo, "OrvexEngine.dll", "OrvexEngine", "AnimatorStateInfo")                            \
  CLASS(animatorTransitionInfo, "OrvexEngine.dll", "OrvexEngine", "AnimatorTransitionInfo")                  \
  CLASS_OPTIONAL(animationInfo, "OrvexEngine.dll", "OrvexEngine", "AnimationInfo")                           \
  CLASS(skeletonBone, "OrvexEngine.dll", "OrvexEngine", "SkeletonBone")                                      \
  CLASS(humanBone, "OrvexEngine.dll", "OrvexEngine", "HumanBone")                                            \
  CLASS(uiVertex, "OrvexEngine.dll", "OrvexEngine", "UIVertex")                                              \
  CLASS(uiCharInfo, "OrvexEngine.dll", "OrvexEngine", "UICharInfo")                                          \
  CLASS(uiLineInfo, "OrvexEngine.dll", "OrvexEngine", "UILineInfo")                                          \
  CLASS(gameCenterPlatform, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter",                     \
        "GameCenterPlatform")                                                                                \
  CLASS(gcAchievementData, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter", "GcAchievementData") \
  CLASS(gcAchievementDescriptionData, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter",           \
        "GcAchievementDescriptionData")                                                                      \
  CLASS(gcScoreData, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter", "GcScoreData")             \
  CLASS(gcUserProfileData, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter", "GcUserProfileData") \
  CLASS_OPTIONAL(webCamDevice, "OrvexEngine.dll", "OrvexEngine", "WebCamDevice")                             \
  CLASS(display, "OrvexEngine.dll", "OrvexEngine", "Display")                                                \
  METHOD(displayRecreateDisplayList, "OrvexEngine.dll", "OrvexEngine", "Display", "RecreateDisplayList")     \
  METHOD(displayFireDisplaysUpdated, "OrvexEngine.dll", "OrvexEngine", "Display", "FireDisplaysUpdated")     \
  CLASS_OPTIONAL(adBannerView, "OrvexEngine.dll", "OrvexEngine", "ADBannerView")                             \
  CLASS_OPTIONAL(adInterstitialAd, "OrvexEngine.dll", "OrvexEngine", "ADInterstitialAd")                     \
  METHOD_OPTIONAL(adBannerViewFireBannerWasClicked, "OrvexEngine.dll", "OrvexEngine", "ADBannerView",        \
                  "FireBannerWasClicked")                                                                    \
  METHOD_OPTIONAL(adBannerViewFireBannerWasLoaded, "OrvexEngine.dll", "OrvexEngine", "ADBannerView",         \
                  "FireBannerWasLoaded")                                                                     \
  METHOD_OPTIONAL(adInterstitialAdFireInterstitialWasLoaded, "OrvexEngine.dll", "OrvexEngine",               \
                  "ADInterstitialAd", "FireInterstitialWasLoaded")                                           \
  CLASS_OPTIONAL(localNotification, "OrvexEngine.dll", "OrvexEngine", "LocalNotification")                   \
  CLASS_OPTIONAL(remoteNotification, "OrvexEngine.dll", "OrvexEngine", "RemoteNotification")

struct CommonScriptingClasses {
#define ORVEX_COMMON_CLASS_MEMBER(member, ...) const zemra::ClassInfo* member = nullptr;
#define ORVEX_COMMON_METHOD_MEMBER(member, ...) const zemra::MethodInfo* member = nullptr;
  ORVEX_COMMON_SCRIPTING_CLASSES(ORVEX_COMMON_CLASS_MEMBER, ORVEX_COMMON_CLASS_MEMBER,
                                 ORVEX_COMMON_METHOD_MEMBER, ORVEX_COMMON_METHOD_MEMBER,
                                 ORVEX_COMMON_CLASS_MEMBER, ORVEX_COMMON_CLASS_MEMBER,
                                 ORVEX_COMMON_CLASS_MEMBER)
#undef ORVEX_COMMON_CLASS_MEMBER
#undef ORVEX_COMMON_METHOD_MEMBER
};

inline constexpr int kCommonScriptingClassCount = 132;

namespace Scripting {
// The table of the scripting manager; an empty table while there is none.
const CommonScriptingClasses& GetCommonScriptingClasses();
}  // namespace Scripting
