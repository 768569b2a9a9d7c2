#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class Exception;
class String;
}  // namespace zemra

namespace OrvexEngine {

class Object;
struct Color;
struct Vector3;

// The engine's log and debug drawing, as scripts reach them. Messages are any object, logged by its text.
class Debug {
 public:
  Debug() = delete;

  // A null message logs "Null".
  static void Log(zemra::Object* message, Object* context = nullptr);
  // A null message raises System.NullReferenceException and logs nothing.
  static void LogWarning(zemra::Object* message, Object* context = nullptr);
  // A null message logs "Null".
  static void LogError(zemra::Object* message, Object* context = nullptr);
  static void LogException(zemra::Exception* exception, Object* context = nullptr);
  // Lines are not drawn in the player: these calls do nothing.
  static void DrawLine(const Vector3& start, const Vector3& end);
  static void DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration = 0.0f,
                       bool depthTest = true);
  static void DrawRay(const Vector3& start, const Vector3& dir);
  static void DrawRay(const Vector3& start, const Vector3& dir, const Color& color, float duration = 0.0f,
                      bool depthTest = true);
  static void Break();
  static void DebugBreak();
  static bool get_isDebugBuild();

  // The internal calls behind the members above: level 0 log, 1 warning, anything else error.
  static void Internal_Log(int32_t level, zemra::String* message, Object* context);
  static void Internal_LogException(zemra::Exception* exception, Object* context);
};

// The managed text of any object: strings as they are, numbers and value types in their text form, engine
// objects as "name (OrvexEngine.Class)", anything else its class's full name.
zemra::Ref<zemra::String> ObjectToText(zemra::Object* object);

}  // namespace OrvexEngine
