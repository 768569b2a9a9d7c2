#pragma once

// STAND-IN for the scripting bridge, replaced when the script runtime ("zemra") and the bridge are built.
// It gives the object core exactly what it calls: a managed wrapper of an engine object holding the
// instance ID and the cached native pointer, strong GC handles, and wrapper creation on demand. Wrappers
// here are plain reference-counted records, not managed objects.

#include <cstdint>

class Object;

namespace Scripting {
struct ScriptingWrapper;
}
using ScriptingObjectPtr = Scripting::ScriptingWrapper*;

namespace Scripting {

// The two fields every wrapper of an engine object carries; a null wrapper gives 0 / null.
int GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper);
Object* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper);
void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID);
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, Object* object);

// Strong handles: a wrapper lives at least as long as a handle on it.
uint32_t GCHandleNew(ScriptingObjectPtr wrapper);
ScriptingObjectPtr GCHandleGetTarget(uint32_t handle);
void GCHandleFree(uint32_t handle);

// The wrapper of an engine object, created and bound on first request; null for a null object.
ScriptingObjectPtr ScriptingWrapperFor(Object* object);

// Script-side references in this stand-in: a new unbound wrapper (one reference held by the caller), and
// taking and dropping references. The last reference frees the wrapper.
ScriptingObjectPtr NewScriptingWrapper();
void RetainScriptingWrapper(ScriptingObjectPtr wrapper);
void ReleaseScriptingWrapper(ScriptingObjectPtr wrapper);

}  // namespace Scripting
