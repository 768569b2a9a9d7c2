#pragma once

// The runtime's shared state. Internal to Runtime/Scripting/Runtime: other libraries never include it.

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace zemra {
class Image;
class MethodInfo;
}  // namespace zemra

namespace zemra::detail {

struct RuntimeState {
  // Guards everything below and the classes made on demand. Recursive: making one class may make others.
  Mutex lock;
  bool initialized ORVEX_GUARDED_BY(lock) = false;
  std::string version ORVEX_GUARDED_BY(lock);
  Domain* rootDomain ORVEX_GUARDED_BY(lock) = nullptr;
  Image* corlib ORVEX_GUARDED_BY(lock) = nullptr;
  // Opened assemblies other than the core library, in the order they were opened.
  std::vector<Image*> loadedImages ORVEX_GUARDED_BY(lock);
  std::map<std::string, AssemblyRegistration, std::less<>> registrations ORVEX_GUARDED_BY(lock);
  std::vector<std::string> arguments ORVEX_GUARDED_BY(lock);
  std::string configDirectory ORVEX_GUARDED_BY(lock);
  std::string dataDirectory ORVEX_GUARDED_BY(lock);
};

// Made on first use and kept for the life of the process (registrations come before the runtime starts).
RuntimeState& GetRuntimeState();

// Every managed frame of the calling thread, innermost first, one "  at Namespace.Class.Method (Types)\n"
// line each: the methods found on the native stack (also those that scripts called directly), merged with
// the calls entered through RuntimeInvoke.
std::string FormatCurrentStackTrace();

// The core library's registration list.
void RegisterCorlibClasses(Image& image);

}  // namespace zemra::detail
