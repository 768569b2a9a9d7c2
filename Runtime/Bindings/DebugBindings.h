#pragma once

#include <cstdint>

namespace OrvexEngine {
class Object;
struct Color;
struct Vector3;
}  // namespace OrvexEngine
namespace zemra {
class Exception;
class String;
}  // namespace zemra

// The native side of OrvexEngine.Debug: script logging into the engine log; the debugging aids do nothing in
// the player.
namespace DebugBindings {
void INTERNAL_CALL_DrawLine(OrvexEngine::Vector3& start, OrvexEngine::Vector3& end, OrvexEngine::Color& color,
                            float duration, bool depthTest);
void Break();
void DebugBreak();
void Internal_Log(int32_t level, zemra::String* message, OrvexEngine::Object* context);
void Internal_LogException(zemra::Exception* exception, OrvexEngine::Object* context);
bool get_isDebugBuild();
}  // namespace DebugBindings
