#pragma once

// The managed side as the object model names it: a managed object (an engine object's wrapper, a script
// instance, a System.Type ...) and a managed class. The functions on them are in ScriptingBridgeInterface.h.
namespace zemra {
class ClassInfo;
class Object;
}  // namespace zemra

using ScriptingObjectPtr = zemra::Object*;
using ScriptingClassPtr = const zemra::ClassInfo*;
