#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"

class Object;
namespace zemra {
template <class T, int32_t Rank>
class Array;
class String;
class SystemType;
template <class T>
class Ref;
}  // namespace zemra

// The managed wrapper of an engine object: an instance of the managed API class that matches the engine
// class (OrvexEngine.Object, Transform, Camera ...). Its first two fields are the engine object's instance
// ID (0: no object) and the cached native pointer, set while the engine object is alive and bound. The
// engine object holds the wrapper with a strong GC handle, so a bound wrapper lives at least as long as
// its object; after the object is destroyed the wrapper keeps its instance ID and its pointer is null.
// Binding happens under the object-registry lock on any thread, reads happen on the caller's thread: both
// fields are atomic. The engine assembly's registration list adds the class before every other API class.
namespace OrvexEngine {

struct Quaternion;
struct Vector3;
enum class HideFlags : int32_t;

class Object : public zemra::Object {
  ZEMRA_CLASS(Object, zemra::Object)

 public:
  int32_t GetInstanceID() const { return m_InstanceID.load(std::memory_order_acquire); }
  void SetInstanceID(int32_t instanceID) { m_InstanceID.store(instanceID, std::memory_order_release); }
  ::Object* GetCachedPtr() const { return m_CachedPtr.load(std::memory_order_acquire); }
  void SetCachedPtr(::Object* object) { m_CachedPtr.store(object, std::memory_order_release); }

  // The managed API of every engine object, as game code calls it. The bridge below needs only the two
  // fields above; these members live with the rest of the managed engine API (orvex_scripting_api,
  // ScriptingApi/Core/Object.cpp), which is what game code links.
  //
  // Engine equality: a null reference and a wrapper whose engine object is gone both count as null; two
  // live wrappers are equal when they stand for the same object. A plain pointer test still sees a
  // destroyed object's wrapper.
  static bool CompareBaseObjects(Object* lhs, Object* rhs);
  static bool op_Equality(Object* lhs, Object* rhs) { return CompareBaseObjects(lhs, rhs); }
  static bool op_Inequality(Object* lhs, Object* rhs) { return !CompareBaseObjects(lhs, rhs); }
  // True only for a live engine object.
  static bool op_Implicit(Object* object) { return !CompareBaseObjects(object, nullptr); }
  bool Equals(zemra::Object* other);
  int32_t GetHashCode() const { return GetInstanceID(); }

  // System.ArgumentException "The Object you want to instantiate is null." for a null reference.
  static zemra::Ref<Object> Instantiate(Object* original);
  static zemra::Ref<Object> Instantiate(Object* original, const Vector3& position,
                                        const Quaternion& rotation);
  // Throws System.ArgumentException with the message for a null reference (a plain reference test).
  static void CheckNullArgument(zemra::Object* argument, const char* message);
  // At the end of the frame, or after t seconds.
  static void Destroy(Object* object, float t = 0.0f);
  static void DestroyImmediate(Object* object, bool allowDestroyingAssets = false);
  static void DestroyObject(Object* object, float t = 0.0f);
  static zemra::Ref<zemra::Array<Object, 1>> FindObjectsOfType(zemra::SystemType* type);
  // The first loaded object of the type, or null.
  static zemra::Ref<Object> FindObjectOfType(zemra::SystemType* type);
  static void DontDestroyOnLoad(Object* target);
  zemra::Ref<zemra::String> get_name();
  void set_name(zemra::String* value);
  HideFlags get_hideFlags();
  void set_hideFlags(HideFlags value);
  // "name (OrvexEngine.Class)", or "null" for an object that is gone.
  zemra::Ref<zemra::String> ToString();

  // The typed lookups over FindObjectOfType and FindObjectsOfType; defined in ScriptingApi/Core/Object.h.
  template <class T>
  static zemra::Ref<T> FindObjectOfType();
  template <class T>
  static zemra::Ref<zemra::Array<T, 1>> FindObjectsOfType();

 private:
  std::atomic<int32_t> m_InstanceID{0};
  std::atomic<::Object*> m_CachedPtr{nullptr};
};

}  // namespace OrvexEngine

namespace Scripting {

// The wrapper part of a managed object; null for null and for objects that are no engine-object wrapper.
inline OrvexEngine::Object* AsScriptingWrapper(zemra::Object* object) {
  return zemra::As<OrvexEngine::Object>(object);
}

}  // namespace Scripting
