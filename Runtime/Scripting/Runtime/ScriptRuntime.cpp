#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

#include <unwind.h>

#include <algorithm>
#include <exception>
#include <new>
#include <unordered_map>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/Image.h"
#include "Runtime/Scripting/Runtime/Internal/RuntimeState.h"
#include "Runtime/Scripting/Runtime/ManagedThread.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/PreparedCalls.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace zemra {

namespace detail {

RuntimeState& GetRuntimeState() {
  // Never destroyed: classes, images and registrations stay valid until the process ends.
  static RuntimeState* state = ORVEX_NEW(RuntimeState, kMemScriptRuntime);
  return *state;
}

constinit thread_local InvokeFrameStack t_InvokeFrames{};

namespace {
// Retained while attached; released by ThreadDetach.
thread_local ManagedThread* t_Thread = nullptr;
// Handed out when memory runs out while an exception is being turned into an object.
Exception* g_OutOfMemory = nullptr;

// The exception being handled as a managed exception object. Called inside a catch block.
Ref<Exception> CurrentExceptionAsObject() noexcept {
  try {
    throw;
  } catch (const Exception& exception) {
    try {
      return exception.Clone();
    } catch (...) {
      return g_OutOfMemory;
    }
  } catch (const std::bad_alloc&) {
    return g_OutOfMemory;
  } catch (const std::exception& exception) {
    try {
      return MakeRef<Exception>(exception.what());
    } catch (...) {
      return g_OutOfMemory;
    }
  } catch (...) {
    try {
      return MakeRef<Exception>("A native exception of unknown type was thrown.");
    } catch (...) {
      return g_OutOfMemory;
    }
  }
}

struct MethodCodeTable {
  Mutex mutex;
  std::unordered_map<const void*, const MethodInfo*> methods ORVEX_GUARDED_BY(mutex);
};

MethodCodeTable& GetMethodCodeTable() {
  static MethodCodeTable* table = ORVEX_NEW(MethodCodeTable, kMemScriptRuntime);
  return *table;
}

// Walks the native stack innermost first and lists the managed frames. A recorded call whose method has no
// native frame of its own here (a virtual override, a body inlined into its thunk) is listed from its record
// when the walk passes the frame of the function that recorded it.
class StackWalk {
 public:
  explicit StackWalk(MethodCodeTable& table)
      : m_Table(table), m_Pending(std::min(t_InvokeFrames.depth, InvokeFrameStack::kCapacity)) {}

  std::vector<const MethodInfo*> Run() {
    Mutex::AutoLock lock(m_Table.mutex);
    _Unwind_Backtrace(&StackWalk::Visit, this);
    while (m_Pending > 0)
      FlushInvoke();
    return std::move(m_Frames);
  }

 private:
  // Called back from inside Run, which holds the table's lock; the analysis cannot follow the callback.
  static _Unwind_Reason_Code Visit(_Unwind_Context* context, void* data) ORVEX_NO_THREAD_SAFETY_ANALYSIS {
    auto& walk = *static_cast<StackWalk*>(data);
    const auto frameAddress = reinterpret_cast<const void*>(_Unwind_GetCFA(context));
    while (walk.m_Pending > 0 && frameAddress > t_InvokeFrames.frames[walk.m_Pending - 1].marker)
      walk.FlushInvoke();
    const uintptr_t pc = _Unwind_GetIP(context);
    if (pc == 0) return _URC_NO_REASON;
    // pc - 1 lies inside the call instruction, so a call that ends its function still maps to it.
    const void* function = _Unwind_FindEnclosingFunction(reinterpret_cast<void*>(pc - 1));
    const auto found = walk.m_Table.methods.find(function);
    if (found != walk.m_Table.methods.end()) {
      walk.m_Frames.push_back(found->second);
      walk.m_OutermostSinceInvoke = found->second;
    }
    return _URC_NO_REASON;
  }

  // The record stands for its call unless the outermost native frame found since the previous record is the
  // call's own method (or the override that ran): frames of the methods it called do not stand for it. A
  // pass between two calls records none.
  void FlushInvoke() {
    const MethodInfo* invoked = t_InvokeFrames.frames[--m_Pending].method;
    if (invoked != nullptr && !IsSameCall(invoked, m_OutermostSinceInvoke)) m_Frames.push_back(invoked);
    m_OutermostSinceInvoke = nullptr;
  }

  static bool IsSameCall(const MethodInfo* invoked, const MethodInfo* native) {
    if (native == nullptr) return false;
    return native == invoked ||
           (native->IsInstance() && invoked->FindOverride(native->GetDeclaringClass()) == native);
  }

  MethodCodeTable& m_Table;
  uint32_t m_Pending;
  std::vector<const MethodInfo*> m_Frames;
  const MethodInfo* m_OutermostSinceInvoke = nullptr;
};
}  // namespace

void StoreCurrentException(Ref<Exception>* exception) noexcept {
  *exception = CurrentExceptionAsObject();
}

void RegisterMethodCode(const void* code, const MethodInfo* method) {
  if (code == nullptr) return;
  MethodCodeTable& table = GetMethodCodeTable();
  Mutex::AutoLock lock(table.mutex);
  table.methods.emplace(code, method);
}

std::string FormatCurrentStackTrace() {
  std::string text;
  for (const MethodInfo* frame : StackWalk(GetMethodCodeTable()).Run())
    text += "  at " + frame->GetDisplayName() + "\n";
  return text;
}

}  // namespace detail

using detail::GetRuntimeState;
using detail::RuntimeState;

void ScriptRuntime::SetCommandLineArguments(int argc, const char* const* argv) {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  state.arguments.clear();
  for (int i = 0; i < argc && argv != nullptr; ++i)
    state.arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

std::vector<std::string> ScriptRuntime::GetCommandLineArguments() {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  return state.arguments;
}

void ScriptRuntime::SetConfigDirectory(const char* path) {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  state.configDirectory = path != nullptr ? path : "";
}

std::string ScriptRuntime::GetConfigDirectory() {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  return state.configDirectory;
}

void ScriptRuntime::SetDataDirectory(const char* path) {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  state.dataDirectory = path != nullptr ? path : "";
}

std::string ScriptRuntime::GetDataDirectory() {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  return state.dataDirectory;
}

Domain* ScriptRuntime::Initialize(const char* rootDomainName, const char* version) {
  RuntimeState& state = GetRuntimeState();
  Domain* rootDomain = nullptr;
  {
    Mutex::AutoLock lock(state.lock);
    if (state.initialized) {
      ErrorString("The script runtime is already initialized.");
      return state.rootDomain;
    }
    state.version = version != nullptr ? version : "";
    // Published before the core classes register, so that classes made on demand meanwhile find it.
    state.corlib = new (ORVEX_MALLOC(kMemScriptRuntime, sizeof(Image))) Image(kCorlibFileName);
    detail::RegisterCorlibClasses(*state.corlib);
    state.rootDomain = ORVEX_NEW(Domain, kMemScriptRuntime, rootDomainName != nullptr ? rootDomainName : "");
    detail::g_OutOfMemory = MakeRef<OutOfMemoryException>().Detach();
    state.initialized = true;
    rootDomain = state.rootDomain;  // read under the lock, as every field of the state
  }
  ThreadAttach(rootDomain);
  return rootDomain;
}

bool ScriptRuntime::IsInitialized() {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  return state.initialized;
}

Domain* ScriptRuntime::GetRootDomain() {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  return state.rootDomain;
}

const char* ScriptRuntime::GetVersion() {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  return state.version.c_str();
}

void ScriptRuntime::RegisterAssembly(const char* fileName, AssemblyRegistration registration) {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  state.registrations[fileName] = registration;
}

Image* ScriptRuntime::OpenAssembly(std::string_view fileName) {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  if (!state.initialized) return nullptr;
  if (fileName == kCorlibFileName) return state.corlib;
  for (Image* image : state.loadedImages)
    if (fileName == image->GetFileName()) return image;
  const auto registration = state.registrations.find(fileName);
  if (registration == state.registrations.end()) return nullptr;
  // Listed before its classes register, so that they can find each other by name.
  Image* image = new (ORVEX_MALLOC(kMemScriptRuntime, sizeof(Image))) Image(std::string(fileName));
  state.loadedImages.push_back(image);
  registration->second(*image);
  return image;
}

Image* ScriptRuntime::CorlibImage() {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  return state.corlib;
}

std::vector<Image*> ScriptRuntime::GetLoadedImages() {
  RuntimeState& state = GetRuntimeState();
  Mutex::AutoLock lock(state.lock);
  std::vector<Image*> images;
  if (state.corlib != nullptr) images.push_back(state.corlib);
  images.insert(images.end(), state.loadedImages.begin(), state.loadedImages.end());
  return images;
}

const ClassInfo* ScriptRuntime::ClassFromName(const Image* image, std::string_view nameSpace,
                                              std::string_view name) {
  return image != nullptr ? image->FindClass(nameSpace, name) : nullptr;
}

const ClassInfo* ScriptRuntime::FindClass(std::string_view nameSpace, std::string_view name) {
  for (const Image* image : GetLoadedImages())
    if (const ClassInfo* klass = image->FindClass(nameSpace, name)) return klass;
  return nullptr;
}

const ClassInfo* ScriptRuntime::ArrayClassOf(const ClassInfo* elementClass, int32_t rank) {
  return elementClass != nullptr ? elementClass->GetArrayClass(rank) : nullptr;
}

Ref<Object> ScriptRuntime::ObjectNew(const ClassInfo* klass) {
  if (klass == nullptr) throw ArgumentNullException("klass");
  const detail::ObjectFactory factory = detail::ClassRegistrar::GetFactory(*klass);
  if (factory == nullptr)
    throw InvalidOperationException(
        ("Cannot create an instance of '" + klass->GetFullName() + "': it is abstract or an interface.")
            .c_str());
  try {
    return factory();
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException();
  }
}

Ref<Object> ScriptRuntime::ObjectNewOrNull(const ClassInfo* klass) noexcept {
  try {
    return ObjectNew(klass);
  } catch (...) {
    return nullptr;
  }
}

Ref<Object> ScriptRuntime::RuntimeInvoke(const MethodInfo* method, Object* target,
                                         std::span<const InvokeArgument> arguments,
                                         Ref<Exception>* exception) {
  if (exception != nullptr) exception->Reset();
  Ref<Exception> caught;
  Ref<Object> result;
  try {
    if (!IsThreadAttached())
      throw InvalidOperationException("Managed code runs only on threads attached to the script runtime.");
    if (method == nullptr) throw ArgumentNullException("method");
    if (arguments.size() != size_t(method->GetParameterCount()))
      throw ArgumentException(
          ("'" + method->GetDisplayName() + "' takes " + std::to_string(method->GetParameterCount()) +
           " arguments, " + std::to_string(arguments.size()) + " were given.")
              .c_str(),
          "parameters");
    const Ref<Object> keepTarget = KeepAlive(target);
    // Marked with this function's own frame address: the invoked method's native frames lie below it (the
    // address of a local would not do where locals move to a separate stack, as under AddressSanitizer).
    const detail::InvokeRecordScope frame(method);
    result = method->Invoke(target, arguments.data());
  } catch (...) {
    caught = detail::CurrentExceptionAsObject();
  }
  if (!caught) return result;
  if (exception != nullptr) {
    *exception = std::move(caught);
  } else {
    ErrorString(caught->Describe() + "\n" + caught->GetStackTrace());
  }
  return nullptr;
}

bool ScriptRuntime::InvokePrepared(const MethodInfo* method, Object* target, Ref<Exception>* exception) {
  PreparedCallPass pass;
  return pass.Invoke(method, target, exception);
}

Ref<Exception> ScriptRuntime::ExceptionFromName(const Image* image, std::string_view nameSpace,
                                                std::string_view name, const char* message) {
  const ClassInfo* klass = ClassFromName(image, nameSpace, name);
  if (klass == nullptr || !klass->IsSubclassOf(Exception::StaticClass())) return nullptr;
  Ref<Exception> exception(As<Exception>(ObjectNewOrNull(klass).Get()));
  if (exception && message != nullptr) exception->SetMessage(message);
  return exception;
}

void ScriptRuntime::RaiseException(Exception* exception) {
  if (exception == nullptr) throw NullReferenceException();
  exception->CaptureStackTraceIfEmpty();
  exception->Throw();
  // Every Throw throws; the compiler cannot see that through the virtual call.
  AssertionFailed("Exception::Throw returned", __FILE__, __LINE__);
}

int32_t ScriptRuntime::StringGetLength(const String* string) {
  return string != nullptr ? string->GetLength() : 0;
}

const char16_t* ScriptRuntime::StringGetChars(const String* string) {
  return string != nullptr ? string->GetChars() : nullptr;
}

Ref<String> ScriptRuntime::StringNewUtf8(const char* text) {
  return String::FromUtf8(text);
}

Ref<String> ScriptRuntime::StringNewUtf8Len(const char* text, size_t byteLength) {
  return String::FromUtf8(text, byteLength);
}

namespace {
Ref<ArrayBase> NewArrayOfRank(const ClassInfo* arrayClass, int32_t rank, int32_t length0, int32_t length1) {
  if (arrayClass == nullptr || arrayClass->GetRank() != rank)
    throw ArgumentException(("Not an array class of rank " + std::to_string(rank) + ".").c_str(),
                            "arrayClass");
  const detail::ArrayFactory factory =
      detail::ClassRegistrar::GetArrayFactory(*arrayClass->GetElementClass(), rank);
  if (factory == nullptr)
    throw NotSupportedException(("Arrays of '" + arrayClass->GetElementClass()->GetFullName() +
                                 "' are made only by typed code (Array<T>::New).")
                                    .c_str());
  return factory(arrayClass, length0, length1);
}
}  // namespace

Ref<ArrayBase> ScriptRuntime::NewArray(const ClassInfo* arrayClass, int32_t length) {
  return NewArrayOfRank(arrayClass, 1, length, 0);
}

Ref<ArrayBase> ScriptRuntime::NewArray2D(const ClassInfo* arrayClass, int32_t length0, int32_t length1) {
  return NewArrayOfRank(arrayClass, 2, length0, length1);
}

ManagedThread* ScriptRuntime::ThreadAttach(Domain* domain) {
  if (detail::t_Thread != nullptr) return detail::t_Thread;
  Domain* root = GetRootDomain();
  if (root == nullptr) {
    ErrorString("A thread cannot attach before the script runtime is initialized.");
    return nullptr;
  }
  detail::t_Thread =
      MakeRef<ManagedThread>(CurrentThread::GetID(), domain != nullptr ? domain : root).Detach();
  return detail::t_Thread;
}

void ScriptRuntime::ThreadDetach(ManagedThread* thread) {
  if (thread == nullptr || thread != detail::t_Thread) {
    ErrorString("ThreadDetach: a thread can only detach itself.");
    return;
  }
  detail::t_Thread = nullptr;
  thread->Release();
}

ManagedThread* ScriptRuntime::ThreadCurrent() {
  return detail::t_Thread;
}

std::vector<const MethodInfo*> ScriptRuntime::GetCurrentFrames() {
  return detail::StackWalk(detail::GetMethodCodeTable()).Run();
}

}  // namespace zemra
