#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {
class Object;
struct Quaternion;
struct Vector3;
enum class HideFlags : int32_t;
}  // namespace OrvexEngine
namespace zemra {
class ArrayBase;
class String;
class SystemType;
}  // namespace zemra

// The native side of OrvexEngine.Object: identity, cloning, destruction, searches, name and hide flags.
namespace ObjectBindings {
using OrvexEngine::Object;
bool CompareBaseObjectsInternal(Object* lhs, Object* rhs);
zemra::Ref<Object> Internal_CloneSingle(Object* data);
zemra::Ref<Object> INTERNAL_CALL_Internal_InstantiateSingle(Object* data, OrvexEngine::Vector3& position,
                                                            OrvexEngine::Quaternion& rotation);
void Destroy(Object* object, float t);
void DestroyObject(Object* object, float t);
void DestroyImmediate(Object* object, bool allowDestroyingAssets);
zemra::Ref<zemra::ArrayBase> FindObjectsOfType(zemra::SystemType* type);
zemra::Ref<zemra::String> get_name(Object* self);
void set_name(Object* self, zemra::String* value);
void DontDestroyOnLoad(Object* target);
OrvexEngine::HideFlags get_hideFlags(Object* self);
void set_hideFlags(Object* self, OrvexEngine::HideFlags value);
zemra::Ref<zemra::String> ToString(Object* self);
}  // namespace ObjectBindings
