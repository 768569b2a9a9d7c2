#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {

class ArrayBase;
class ClassInfo;
class Exception;
class Image;
class ManagedThread;
class MethodInfo;
class String;
struct InvokeArgument;

// The runtime's one application domain.
class Domain {
 public:
  explicit Domain(std::string name) : m_Name(std::move(name)) {}
  const char* GetName() const { return m_Name.c_str(); }

 private:
  std::string m_Name;
};

// Fills an image with its classes: a list of Image::Add calls, parents first.
using AssemblyRegistration = void (*)(Image& image);

// A strong handle that keeps an object alive until freed; 0 is no handle. A freed handle is rejected: the
// slot index sits in the low 32 bits, the slot's generation in the high 32 bits.
using GCHandle = uint64_t;

// Any native function, as the internal-call registry stores it; its real type travels beside it.
using ErasedFunction = void (*)();
struct InternalCallEntry {
  ErasedFunction function = nullptr;
  const std::type_info* signature = nullptr;
};

// The services of the script runtime. Everything the engine does with managed code goes through these
// (by way of the bridge's Scripting layer); managed classes themselves are plain C++ (Object.h).
class ScriptRuntime {
 public:
  static constexpr const char* kCorlibFileName = "mscorlib.dll";

  // Start-up settings, stored for the start.
  static void SetCommandLineArguments(int argc, const char* const* argv);
  static std::vector<std::string> GetCommandLineArguments();
  static void SetConfigDirectory(const char* path);
  static std::string GetConfigDirectory();
  static void SetDataDirectory(const char* path);
  static std::string GetDataDirectory();

  // Loads the core library "mscorlib.dll", creates the root domain and attaches the calling thread. Once,
  // before other use; a second call reports an error and returns the existing domain.
  static Domain* Initialize(const char* rootDomainName, const char* version);
  static bool IsInitialized();
  static Domain* GetRootDomain();
  static const char* GetVersion();

  // Assemblies: a registration list is declared under its file name; opening the name runs it once and
  // gives the image. Unknown names give null.
  static void RegisterAssembly(const char* fileName, AssemblyRegistration registration);
  static Image* OpenAssembly(std::string_view fileName);
  static Image* CorlibImage();
  // The core library first, then the opened images in the order they were opened.
  static std::vector<Image*> GetLoadedImages();

  // Null when absent (or when image is null).
  static const ClassInfo* ClassFromName(const Image* image, std::string_view nameSpace,
                                        std::string_view name);
  // The core library first, then every opened image in load order; the first hit wins.
  static const ClassInfo* FindClass(std::string_view nameSpace, std::string_view name);
  static const ClassInfo* ArrayClassOf(const ClassInfo* elementClass, int32_t rank);

  // A new object of the class. No managed constructor (".ctor") runs: the C++ default constructor gives
  // every field its default. A value-type class gives its value boxed (zero). Raises
  // System.ArgumentNullException for no class, System.InvalidOperationException for a class without
  // instances (abstract, interface), System.OutOfMemoryException when memory runs out.
  static Ref<Object> ObjectNew(const ClassInfo* klass);
  // The same, but null wherever ObjectNew would raise.
  static Ref<Object> ObjectNewOrNull(const ClassInfo* klass) noexcept;

  // Calls method on target (ignored for static methods) with one typed argument per parameter
  // (InvokeArgument.h). A managed exception thrown inside never leaves: it is stored in *exception (which is
  // cleared first) and the result is null. The target is kept alive for the call. Refused, the method not
  // run: on a thread that is not attached (System.InvalidOperationException), with another number of
  // arguments than parameters or an argument whose kind does not fit its parameter (System.ArgumentException
  // naming the parameter), with an object of the wrong class (System.InvalidCastException).
  static Ref<Object> RuntimeInvoke(const MethodInfo* method, Object* target,
                                   std::span<const InvokeArgument> arguments, Ref<Exception>* exception);

  // The engine's per-frame calls (a script behaviour's Update, ...): an instance method without parameters
  // that the caller checked once when it cached it, on a target of the method's class that the caller keeps
  // alive (a safe point does) from an attached thread. Nothing is checked or retained here; the frame is
  // recorded for stack traces and a managed exception comes back as from RuntimeInvoke: false, with
  // *exception set. A loop over many such calls declares one PreparedCallPass (PreparedCalls.h) instead.
  static bool InvokePrepared(const MethodInfo* method, Object* target, Ref<Exception>* exception);

  // A new exception object of the named class in image with its message set (when message is not null);
  // null when the class is missing or is not an exception class.
  static Ref<Exception> ExceptionFromName(const Image* image, std::string_view nameSpace,
                                          std::string_view name, const char* message);
  // Throws the exception into the managed caller, unwinding the native frames in between; fills its stack
  // trace on the first raise. A null exception raises System.NullReferenceException.
  [[noreturn]] static void RaiseException(Exception* exception);

  static int32_t StringGetLength(const String* string);
  static const char16_t* StringGetChars(const String* string);
  static Ref<String> StringNewUtf8(const char* text);
  static Ref<String> StringNewUtf8Len(const char* text, size_t byteLength);

  // A zeroed array of arrayClass (rank 1). A negative length raises System.OverflowException.
  static Ref<ArrayBase> NewArray(const ClassInfo* arrayClass, int32_t length);
  // A zeroed two-dimensional array of arrayClass (rank 2).
  static Ref<ArrayBase> NewArray2D(const ClassInfo* arrayClass, int32_t length0, int32_t length1);

  static GCHandle GCHandleNew(Object* object);
  // Null for handle 0, a freed handle or a handle to null.
  static Object* GCHandleGetTarget(GCHandle handle);
  // False for handle 0 or a handle already freed.
  static bool GCHandleFree(GCHandle handle);
  // Safe points. The engine never drops what may be the last reference to a managed object while a call
  // chain may still use it: it hands the reference here (freed GC handles do so themselves), and the engine
  // drains the queue at its safe points — after each batch of script callbacks, at level unload and at
  // shut-down — where no script is running. Returns the number of references released.
  static void ReleaseAtSafePoint(Ref<Object> object);
  static size_t RunSafePoint();

  // A full collection at a safe point: reference counting frees what dies outright; this also frees the
  // cycles nothing reaches (two objects holding each other, a delegate to its own target, a suspended
  // coroutine whose owner keeps its enumerator). The references that count are registered Ref fields and
  // what objects report through VisitReferences; anything else (a local, a handle, a static, an
  // unregistered member) keeps its object alive. The garbage's references are cleared before their
  // destructors run. Main thread, with no other thread using managed objects. Returns how many died.
  static size_t CollectGarbage();
  // Managed objects made by new and not yet destroyed.
  static size_t GetLiveObjectCount();

  // The reference walk: finds the objects of a class (the engine's wrappers) that managed code references.
  // Begin reports every live object of the filter class (null: any class) and starts a walk; FromObject
  // reports those reachable from an object through its references; FromStatics those reachable from static
  // fields. Each object is reported once per walk, at most maxCount in all. Main thread; the callback must
  // not make or destroy managed objects.
  using ReferenceCallback = void (*)(Object* object, void* userData);
  struct ReferenceWalk;
  static ReferenceWalk* ReferenceWalkBegin(const ClassInfo* filter, int32_t maxCount,
                                           ReferenceCallback callback, void* userData);
  static void ReferenceWalkFromObject(ReferenceWalk* walk, Object* root);
  static void ReferenceWalkFromStatics(ReferenceWalk* walk);
  static void ReferenceWalkEnd(ReferenceWalk* walk);

  // The calling native thread's managed thread, attached on the first call (domain null: the root
  // domain). There is no limit on attached threads; the bridge's attach table limits its own use.
  static ManagedThread* ThreadAttach(Domain* domain);
  // Detaches the calling thread; thread must be the calling thread's managed thread.
  static void ThreadDetach(ManagedThread* thread);
  static ManagedThread* ThreadCurrent();
  static bool IsThreadAttached() { return ThreadCurrent() != nullptr; }

  // The internal-call registry. The name is copied; a repeated name replaces the earlier function.
  static void AddInternalCall(const char* name, ErasedFunction function, const std::type_info& signature);
  // The entry of the exact text, else of the text before the first "(", else an empty entry.
  static InternalCallEntry ResolveInternalCall(std::string_view fullText);

  // The managed methods running on the calling thread, innermost first: those entered through RuntimeInvoke
  // and those that managed code called directly.
  static std::vector<const MethodInfo*> GetCurrentFrames();
};

}  // namespace zemra
