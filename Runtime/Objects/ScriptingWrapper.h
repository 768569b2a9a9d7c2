#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Object.h"

class Object;

// The managed wrapper of an engine object: an instance of the managed API class that matches the engine
// class (OrvexEngine.Object, Transform, Camera ...). Its first two fields are the engine object's instance
// ID (0: no object) and the cached native pointer, set while the engine object is alive and bound. The
// engine object holds the wrapper with a strong GC handle, so a bound wrapper lives at least as long as
// its object; after the object is destroyed the wrapper keeps its instance ID and its pointer is null.
// Binding happens under the object-registry lock on any thread, reads happen on the caller's thread: both
// fields are atomic. The engine assembly's registration list adds the class before every other API class.
namespace OrvexEngine {

class Object : public zemra::Object {
  ZEMRA_CLASS(Object, zemra::Object)

 public:
  int32_t GetInstanceID() const { return m_InstanceID.load(std::memory_order_acquire); }
  void SetInstanceID(int32_t instanceID) { m_InstanceID.store(instanceID, std::memory_order_release); }
  ::Object* GetCachedPtr() const { return m_CachedPtr.load(std::memory_order_acquire); }
  void SetCachedPtr(::Object* object) { m_CachedPtr.store(object, std::memory_order_release); }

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
