#pragma once

#include <atomic>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

// Internal calls: native functions registered under the text name of the managed member they implement
// ("OrvexEngine.Transform::INTERNAL_get_position"), with their C++ signature type beside them. The managed
// side resolves each call once per call site, by its full text with the parameter list, and calls it. Sites
// live at namespace scope, so that every site of the linked code is known from the start (the census checks
// each name and signature against the registry):
//
//   namespace {
//   zemra::InternalCallSite<void(Transform*, Vector3&)> s_GetPosition(
//       "OrvexEngine.Transform::INTERNAL_get_position(OrvexEngine.Vector3&)");
//   }
//   void Transform::INTERNAL_get_position(Vector3& value) { s_GetPosition(this, value); }
//
// A name that is not registered, or registered with another signature, raises System.MissingMethodException
// naming the call; a call is never made through a mismatched signature. A name registered as not
// implemented raises System.NotImplementedException naming the call, whatever the call site's signature.
namespace zemra {

// Registers function under name (copied); the last registration of a name wins.
template <class R, class... A>
void RegisterInternalCall(const char* name, R (*function)(A...)) {
  ScriptRuntime::AddInternalCall(name, reinterpret_cast<ErasedFunction>(function), typeid(R(A...)));
}

// Registers a name whose native side is not written yet (copied; a later registration replaces it).
void RegisterUnimplementedInternalCall(const char* name);
// Whether the entry stands for a name registered as not implemented.
bool IsUnimplementedInternalCall(const InternalCallEntry& entry);

namespace detail {
[[noreturn]] void ThrowUnresolvedInternalCall(const char* fullName, const std::type_info* registered,
                                              const std::type_info& expected);
}  // namespace detail

// What every call site has: its full text and signature. A site lists itself while it exists.
class InternalCallSiteBase {
 public:
  InternalCallSiteBase(const InternalCallSiteBase&) = delete;
  InternalCallSiteBase& operator=(const InternalCallSiteBase&) = delete;

  const char* GetFullName() const { return m_FullName; }
  const std::type_info& GetSignature() const { return m_Signature; }

  enum class Resolution { kResolved, kNotImplemented, kMissing, kSignatureMismatch };
  // How the site's call resolves in the registry now, without calling or caching it.
  Resolution Check() const;

  // Every site of the linked code (and every other site alive), in no particular order.
  static std::vector<const InternalCallSiteBase*> GetLinkedSites();

 protected:
  InternalCallSiteBase(const char* fullName, const std::type_info& signature);
  ~InternalCallSiteBase();

 private:
  const char* m_FullName;
  const std::type_info& m_Signature;
};

template <class Signature>
class InternalCallSite;

// One managed call site: resolves its function on first use and keeps it. Threads that race on the first
// call resolve the same function and store the same value.
template <class R, class... A>
class InternalCallSite<R(A...)> final : public InternalCallSiteBase {
 public:
  using Function = R (*)(A...);

  explicit InternalCallSite(const char* fullName) : InternalCallSiteBase(fullName, typeid(R(A...))) {}

  R operator()(A... args) { return Resolve()(std::forward<A>(args)...); }

  Function Resolve() {
    // Acquire pairs with the release below: a resolved pointer is only ever read complete.
    if (Function function = m_Function.load(std::memory_order_acquire)) return function;
    const InternalCallEntry entry = ScriptRuntime::ResolveInternalCall(GetFullName());
    if (entry.function == nullptr || *entry.signature != typeid(R(A...)))
      detail::ThrowUnresolvedInternalCall(GetFullName(), entry.signature, typeid(R(A...)));
    const Function function = reinterpret_cast<Function>(entry.function);
    m_Function.store(function, std::memory_order_release);
    return function;
  }

  bool IsResolved() const { return m_Function.load(std::memory_order_acquire) != nullptr; }

 private:
  std::atomic<Function> m_Function{nullptr};
};

}  // namespace zemra
