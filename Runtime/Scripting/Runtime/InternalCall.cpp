#include "Runtime/Scripting/Runtime/InternalCall.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Scripting/Runtime/Exception.h"

namespace zemra {

namespace {

class InternalCallRegistry {
 public:
  void Add(const char* name, ErasedFunction function, const std::type_info& signature) {
    Mutex::AutoLock lock(m_Mutex);
    m_Calls.insert_or_assign(std::string(name), InternalCallEntry{function, &signature});
  }

  InternalCallEntry Find(std::string_view name) {
    Mutex::AutoLock lock(m_Mutex);
    const auto found = m_Calls.find(name);
    return found != m_Calls.end() ? found->second : InternalCallEntry{};
  }

 private:
  Mutex m_Mutex;
  std::map<std::string, InternalCallEntry, std::less<>> m_Calls ORVEX_GUARDED_BY(m_Mutex);
};

InternalCallRegistry& GetRegistry() {
  // Never destroyed; filled before the runtime starts, by static registration code among others.
  static InternalCallRegistry* registry = ORVEX_NEW(InternalCallRegistry, kMemScriptRuntime);
  return *registry;
}

std::string SignatureText(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string text = status == 0 && demangled != nullptr ? demangled : type.name();
  std::free(demangled);
  return text;
}

// The signature an unimplemented name is registered with; no call site can have it, so every call site
// takes the failure path, which raises System.NotImplementedException. The function itself is never called.
struct UnimplementedInternalCall {};
void UnimplementedInternalCallMarker(UnimplementedInternalCall) {}

}  // namespace

void RegisterUnimplementedInternalCall(const char* name) {
  RegisterInternalCall(name, &UnimplementedInternalCallMarker);
}

bool IsUnimplementedInternalCall(const InternalCallEntry& entry) {
  return entry.signature != nullptr && *entry.signature == typeid(void(UnimplementedInternalCall));
}

void ScriptRuntime::AddInternalCall(const char* name, ErasedFunction function,
                                    const std::type_info& signature) {
  GetRegistry().Add(name, function, signature);
}

InternalCallEntry ScriptRuntime::ResolveInternalCall(std::string_view fullText) {
  InternalCallRegistry& registry = GetRegistry();
  const InternalCallEntry exact = registry.Find(fullText);
  if (exact.function != nullptr) return exact;
  const size_t parenthesis = fullText.find('(');
  if (parenthesis == std::string_view::npos) return {};
  return registry.Find(fullText.substr(0, parenthesis));
}

namespace {
struct SiteRegistry {
  Mutex mutex;
  std::vector<const InternalCallSiteBase*> sites ORVEX_GUARDED_BY(mutex);
};

SiteRegistry& GetSiteRegistry() {
  // Sites register from static initialisers of any library: made on first use, never destroyed.
  static SiteRegistry* registry = ORVEX_NEW(SiteRegistry, kMemScriptRuntime);
  return *registry;
}
}  // namespace

InternalCallSiteBase::InternalCallSiteBase(const char* fullName, const std::type_info& signature)
    : m_FullName(fullName), m_Signature(signature) {
  SiteRegistry& registry = GetSiteRegistry();
  Mutex::AutoLock lock(registry.mutex);
  registry.sites.push_back(this);
}

InternalCallSiteBase::~InternalCallSiteBase() {
  SiteRegistry& registry = GetSiteRegistry();
  Mutex::AutoLock lock(registry.mutex);
  std::erase(registry.sites, this);
}

InternalCallSiteBase::Resolution InternalCallSiteBase::Check() const {
  const InternalCallEntry entry = ScriptRuntime::ResolveInternalCall(m_FullName);
  if (entry.function == nullptr) return Resolution::kMissing;
  if (IsUnimplementedInternalCall(entry)) return Resolution::kNotImplemented;
  return *entry.signature == m_Signature ? Resolution::kResolved : Resolution::kSignatureMismatch;
}

std::vector<const InternalCallSiteBase*> InternalCallSiteBase::GetLinkedSites() {
  SiteRegistry& registry = GetSiteRegistry();
  Mutex::AutoLock lock(registry.mutex);
  return registry.sites;
}

namespace detail {

void ThrowUnresolvedInternalCall(const char* fullName, const std::type_info* registered,
                                 const std::type_info& expected) {
  if (registered != nullptr && *registered == typeid(void(UnimplementedInternalCall)))
    throw NotImplementedException(
        ("The internal call '" + std::string(fullName) + "' is not implemented.").c_str());
  if (registered == nullptr)
    throw MissingMethodException(
        ("The internal call '" + std::string(fullName) + "' is not registered.").c_str());
  throw MissingMethodException(("The internal call '" + std::string(fullName) + "' is registered as '" +
                                SignatureText(*registered) + "' but called as '" + SignatureText(expected) +
                                "'.")
                                   .c_str());
}

}  // namespace detail

}  // namespace zemra
