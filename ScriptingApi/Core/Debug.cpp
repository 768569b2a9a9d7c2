#include "ScriptingApi/Core/Debug.h"

#include <string>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Object.h"
#include "ScriptingApi/Math/Bounds.h"
#include "ScriptingApi/Math/Color.h"
#include "ScriptingApi/Math/Color32.h"
#include "ScriptingApi/Math/Matrix4x4.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/Ray.h"
#include "ScriptingApi/Math/Rect.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"
#include "ScriptingApi/Math/Vector2.h"
#include "ScriptingApi/Math/Vector3.h"
#include "ScriptingApi/Math/Vector4.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<void(int32_t, zemra::String*, Object*)> s_Log(
    "OrvexEngine.Debug::Internal_Log(System.Int32,System.String,OrvexEngine.Object)");
zemra::InternalCallSite<void(zemra::Exception*, Object*)> s_LogException(
    "OrvexEngine.Debug::Internal_LogException(System.Exception,OrvexEngine.Object)");
zemra::InternalCallSite<void(Vector3&, Vector3&, Color&, float, bool)> s_DrawLine(
    "OrvexEngine.Debug::INTERNAL_CALL_DrawLine(OrvexEngine.Vector3&,OrvexEngine.Vector3&,OrvexEngine.Color&,"
    "System.Single,System.Boolean)");
zemra::InternalCallSite<void()> s_Break("OrvexEngine.Debug::Break()");
zemra::InternalCallSite<void()> s_DebugBreak("OrvexEngine.Debug::DebugBreak()");
zemra::InternalCallSite<bool()> s_IsDebugBuild("OrvexEngine.Debug::get_isDebugBuild()");

constexpr const char* kNullMessage = "Null";
constexpr int32_t kLevelLog = 0;
constexpr int32_t kLevelWarning = 1;
constexpr int32_t kLevelError = 2;

zemra::Ref<zemra::String> MessageOrPlaceholder(zemra::Object* message) {
  return message != nullptr ? ObjectToText(message) : zemra::String::FromUtf8(kNullMessage);
}

zemra::Ref<zemra::String> MessageOrThrow(zemra::Object* message) {
  if (message == nullptr) throw zemra::NullReferenceException();
  return ObjectToText(message);
}

template <class V>
bool AppendBoxedText(const zemra::Object* object, std::string& text) {
  const V* value = ValueTypeSupport::AsBoxed<V>(object);
  if (value == nullptr) return false;
  if constexpr (std::is_same_v<V, bool>) {
    text = *value ? "True" : "False";
  } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
    text = ValueTypeSupport::FormatNumber(static_cast<float>(*value), nullptr);
  } else if constexpr (std::is_integral_v<V>) {
    text = std::to_string(*value);
  } else {
    text = zemra::String::ToUtf8(value->ToString().Get());
  }
  return true;
}

// The text of a boxed value of the types scripts log most; false for anything else.
template <class... V>
bool BoxedText(const zemra::Object* object, std::string& text) {
  return (AppendBoxedText<V>(object, text) || ...);
}
}  // namespace

zemra::Ref<zemra::String> ObjectToText(zemra::Object* object) {
  if (object == nullptr) return nullptr;
  if (auto* text = zemra::As<zemra::String>(object)) return zemra::Ref<zemra::String>(text);
  if (auto* engineObject = zemra::As<Object>(object)) return engineObject->ToString();
  std::string text;
  if (BoxedText<int32_t, uint32_t, int64_t, uint64_t, int16_t, uint16_t, int8_t, uint8_t, bool, float, double,
                Vector2, Vector3, Vector4, Quaternion, Color, Color32, Rect, Bounds, Ray, Matrix4x4>(object,
                                                                                                     text))
    return zemra::String::FromUtf8(text);
  const zemra::ClassInfo* klass = object->GetClass();
  return zemra::String::FromUtf8(klass != nullptr ? klass->GetFullName() : std::string("System.Object"));
}

void Debug::Log(zemra::Object* message, Object* context) {
  Internal_Log(kLevelLog, MessageOrPlaceholder(message).Get(), context);
}

void Debug::LogWarning(zemra::Object* message, Object* context) {
  Internal_Log(kLevelWarning, MessageOrThrow(message).Get(), context);
}

void Debug::LogError(zemra::Object* message, Object* context) {
  Internal_Log(kLevelError, MessageOrPlaceholder(message).Get(), context);
}

void Debug::LogException(zemra::Exception* exception, Object* context) {
  Internal_LogException(exception, context);
}

void Debug::DrawLine(const Vector3& start, const Vector3& end) {
  DrawLine(start, end, Color::get_white(), 0.0f, true);
}

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                     bool depthTest) {
  Vector3 startCopy = start;
  Vector3 endCopy = end;
  Color colorCopy = color;
  s_DrawLine(startCopy, endCopy, colorCopy, duration, depthTest);
}

void Debug::DrawRay(const Vector3& start, const Vector3& dir) {
  DrawLine(start, start + dir, Color::get_white(), 0.0f, true);
}

void Debug::DrawRay(const Vector3& start, const Vector3& dir, const Color& color, float duration,
                    bool depthTest) {
  DrawLine(start, start + dir, color, duration, depthTest);
}

void Debug::Break() {
  s_Break();
}
void Debug::DebugBreak() {
  s_DebugBreak();
}
bool Debug::get_isDebugBuild() {
  return s_IsDebugBuild();
}
void Debug::Internal_Log(int32_t level, zemra::String* message, Object* context) {
  s_Log(level, message, context);
}

void Debug::Internal_LogException(zemra::Exception* exception, Object* context) {
  s_LogException(exception, context);
}

}  // namespace OrvexEngine
