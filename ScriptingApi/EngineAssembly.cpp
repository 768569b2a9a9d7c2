#include "ScriptingApi/EngineAssembly.h"

#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "ScriptingApi/Core/Application.h"
#include "ScriptingApi/Core/AssetBundle.h"
#include "ScriptingApi/Core/AsyncOperation.h"
#include "ScriptingApi/Core/AttributeHelperEngine.h"
#include "ScriptingApi/Core/Attributes.h"
#include "ScriptingApi/Core/Display.h"
#include "ScriptingApi/Core/EngineEnums.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/Gradient.h"
#include "ScriptingApi/Core/Input.h"
#include "ScriptingApi/Core/LayerMask.h"
#include "ScriptingApi/Core/Notifications.h"
#include "ScriptingApi/Core/PlayerPrefs.h"
#include "ScriptingApi/Core/RectTransform.h"
#include "ScriptingApi/Core/Resources.h"
#include "ScriptingApi/Core/ScriptBehaviour.h"
#include "ScriptingApi/Core/ScriptableObject.h"
#include "ScriptingApi/Core/Serialization.h"
#include "ScriptingApi/Core/SetupCoroutine.h"
#include "ScriptingApi/Core/StackTraceUtility.h"
#include "ScriptingApi/Core/SystemInfo.h"
#include "ScriptingApi/Core/TouchScreenKeyboard.h"
#include "ScriptingApi/Core/TrackedReference.h"
#include "ScriptingApi/Core/Transform.h"
#include "ScriptingApi/Core/UnhandledExceptionHandler.h"
#include "ScriptingApi/Core/WWW.h"
#include "ScriptingApi/Core/YieldInstruction.h"
#include "ScriptingApi/Math/Bounds.h"
#include "ScriptingApi/Math/Color.h"
#include "ScriptingApi/Math/Color32.h"
#include "ScriptingApi/Math/Mathf.h"
#include "ScriptingApi/Math/Matrix4x4.h"
#include "ScriptingApi/Math/Plane.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/Ray.h"
#include "ScriptingApi/Math/Rect.h"
#include "ScriptingApi/Math/Vector2.h"
#include "ScriptingApi/Math/Vector3.h"
#include "ScriptingApi/Math/Vector4.h"

namespace {
void AddAttributeClasses(zemra::Image& image) {
  using namespace OrvexEngine;
  image.Add<RequiredComponentAttribute>();
  image.Add<DisallowMultipleAttribute>();
  image.Add<EditModeAttribute>();
  image.Add<PropertyAttribute>();
  image.Add<TooltipAttribute>();
  image.Add<HeaderAttribute>();
  image.Add<SpacingAttribute>();
  image.Add<RangeAttribute>();
  image.Add<MultilineAttribute>();
  image.Add<TextAreaAttribute>();
  image.Add<FieldMenuItemAttribute>();
  image.Add<DefaultValueAttribute>();
  image.Add<DefaultOverloadAttribute>();
  image.Add<FormerlySerializedAsAttribute>();
  image.Add<EnumNameAttribute>();
  image.Add<InternalCallMarkerAttribute>();
  image.Add<ComponentMenuPathAttribute>();
  image.Add<ContextCommandAttribute>();
  image.Add<ImageEffectOpaque>();
  image.Add<ImageEffectTransformsToLDR>();
  image.Add<MemberMarkerAttribute>();
  image.Add<ConstructorMarkerAttribute>();
  image.Add<GameObjectMemberMarkerAttribute>();
  image.Add<UnusedMarkerAttribute>();
  image.Add<MarkerAttribute>();
  image.Add<SerializeField>();
  image.Add<SerializePrivateVariables>();
}
}  // namespace

void RegisterEngineAssembly(zemra::Image& image) {
  image.Add<OrvexEngine::Object>();
  image.Add<OrvexEngine::Component>();
  image.Add<OrvexEngine::Behaviour>();
  image.Add<OrvexEngine::ScriptBehaviour>();
  image.Add<OrvexEngine::GameObject>();
  image.Add<OrvexEngine::Transform>();
  image.Add<OrvexEngine::Transform::ChildEnumerator>();
  image.Add<OrvexEngine::RectTransform>();
  image.Add<OrvexEngine::Resources>();
  image.Add<OrvexEngine::ScriptableObject>();
  image.Add<OrvexEngine::AssetBundle>();
  image.Add<OrvexEngine::YieldInstruction>();
  image.Add<OrvexEngine::Coroutine>();
  image.Add<OrvexEngine::AsyncOperation>();
  image.Add<OrvexEngine::WaitForSeconds>();
  image.Add<OrvexEngine::WaitForFixedUpdate>();
  image.Add<OrvexEngine::WaitForEndOfFrame>();
  image.Add<OrvexEngine::HideFlags>();
  image.Add<OrvexEngine::SendMessageOptions>();
  image.Add<OrvexEngine::PrimitiveType>();
  image.Add<OrvexEngine::Space>();
  image.Add<OrvexEngine::KeyCode>();
  image.Add<OrvexEngine::TouchPhase>();
  image.Add<OrvexEngine::IMECompositionMode>();
  image.Add<OrvexEngine::Touch>();
  image.Add<OrvexEngine::LayerMask>();
  image.Add<OrvexEngine::RenderTextureFormat>();
  image.Add<OrvexEngine::NPOTSupport>();
  image.Add<OrvexEngine::DeviceType>();
  image.Add<OrvexEngine::TrackedReference>();
  image.Add<OrvexEngine::RenderBuffer>();
  image.Add<OrvexEngine::Display>();
  image.Add<OrvexEngine::Application>();
  image.Add<OrvexEngine::WWW>();
  image.Add<OrvexEngine::TouchScreenKeyboard>();
  image.Add<OrvexEngine::TouchScreenKeyboardType>();
  image.Add<OrvexEngine::TouchScreenKeyboard_InternalConstructorHelperArguments>();
  image.Add<OrvexEngine::LocalNotification>();
  image.Add<OrvexEngine::RemoteNotificationType>();
  image.Add<OrvexEngine::ThreadPriority>();
  image.Add<OrvexEngine::LogType>();
  image.Add<OrvexEngine::RuntimePlatform>();
  image.Add<OrvexEngine::NetworkReachability>();
  image.Add<OrvexEngine::SystemLanguage>();
  image.Add<OrvexEngine::PlayerPrefsException>();
  image.Add<OrvexEngine::StackTraceUtility>();
  image.Add<OrvexEngine::UnhandledExceptionHandler>();
  image.Add<OrvexEngine::AttributeHelperEngine>();
  image.Add<OrvexEngine::SetupCoroutine>();
  image.Add<OrvexEngine::ISerializationCallbackReceiver>();
  image.Add<OrvexEngine::Gradient>();
  image.Add<OrvexEngine::GradientColorKey>();
  image.Add<OrvexEngine::GradientAlphaKey>();
  image.Add<OrvexEngine::AnimationCurve>();
  AddAttributeClasses(image);
  image.Add<OrvexEngine::Vector2>();
  image.Add<OrvexEngine::Vector3>();
  image.Add<OrvexEngine::Vector4>();
  image.Add<OrvexEngine::Color>();
  image.Add<OrvexEngine::Color32>();
  image.Add<OrvexEngine::Rect>();
  image.Add<OrvexEngine::Quaternion>();
  image.Add<OrvexEngine::Matrix4x4>();
  image.Add<OrvexEngine::Bounds>();
  image.Add<OrvexEngine::Ray>();
  image.Add<OrvexEngine::Plane>();
  image.Add<OrvexEngine::Mathf>();
}

void RegisterEngineAssemblyWithRuntime() {
  zemra::ScriptRuntime::RegisterAssembly("OrvexEngine.dll", &RegisterEngineAssembly);
}
