#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>
#include <string_view>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Image.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace {

bool HasExtension(std::string_view name, std::string_view extension) {
  return name.size() >= extension.size() && name.substr(name.size() - extension.size()) == extension;
}

zemra::Image* OpenAssemblyByName(const std::string& name) {
  if (HasExtension(name, ".dll") || HasExtension(name, ".exe"))
    return zemra::ScriptRuntime::OpenAssembly(name);
  if (zemra::Image* image = zemra::ScriptRuntime::OpenAssembly(name + ".dll")) return image;
  return zemra::ScriptRuntime::OpenAssembly(name + ".exe");
}

}  // namespace

ScriptingManager::ScriptingManager(MemLabel label) : GlobalGameManager(label) {
  SetManagerPtrInContext(ManagerContext::kScriptingManager, this);
}

ScriptingManager::~ScriptingManager() = default;

void ScriptingManager::LoadAssemblies() {
  m_AssemblyImages.assign(m_AssemblyNames.size(), nullptr);
  for (size_t i = 0; i < m_AssemblyNames.size(); ++i) {
    if (!m_AssemblyNames[i].empty()) m_AssemblyImages[i] = OpenAssemblyByName(m_AssemblyNames[i]);
  }
  ScriptingInvocation catcher("OrvexEngine.dll", "OrvexEngine", "UnhandledExceptionHandler",
                              "RegisterUECatcher");
  if (catcher.method != nullptr) catcher.Invoke();
}

void ScriptingManager::FillCommonClasses() {
  using namespace Scripting;
  CommonScriptingClasses& table = m_CommonClasses;
#define ORVEX_FILL_CLASS(member, assembly, nameSpace, name) \
  table.member = Internal::FindRequiredClass(this, assembly, nameSpace, name);
#define ORVEX_FILL_CLASS_OPTIONAL(member, assembly, nameSpace, name) \
  table.member = Internal::FindClassByName(this, nameSpace, name);
#define ORVEX_FILL_METHOD(member, assembly, nameSpace, className, method) \
  table.member = Internal::FindRequiredMethod(this, assembly, nameSpace, className, method);
#define ORVEX_FILL_METHOD_OPTIONAL(member, assembly, nameSpace, className, method) \
  table.member = Internal::FindMethodOfClass(this, nameSpace, className, method, kMethodFilterNone);
#define ORVEX_FILL_ATTRIBUTE(member, name) \
  table.member = Internal::GetEngineClassInNamespace(this, name, "OrvexEngine", false);
#define ORVEX_FILL_ATTRIBUTE_OPTIONAL(member, nameSpace, name) \
  table.member = Internal::GetEngineClassInNamespace(this, name, nameSpace, true);
#define ORVEX_FILL_ARRAY(member, element, rank) table.member = ArrayClassOf(table.element, rank);
  ORVEX_COMMON_SCRIPTING_CLASSES(ORVEX_FILL_CLASS, ORVEX_FILL_CLASS_OPTIONAL, ORVEX_FILL_METHOD,
                                 ORVEX_FILL_METHOD_OPTIONAL, ORVEX_FILL_ATTRIBUTE,
                                 ORVEX_FILL_ATTRIBUTE_OPTIONAL, ORVEX_FILL_ARRAY)
#undef ORVEX_FILL_CLASS
#undef ORVEX_FILL_CLASS_OPTIONAL
#undef ORVEX_FILL_METHOD
#undef ORVEX_FILL_METHOD_OPTIONAL
#undef ORVEX_FILL_ATTRIBUTE
#undef ORVEX_FILL_ATTRIBUTE_OPTIONAL
#undef ORVEX_FILL_ARRAY
}

void ScriptingManager::RebuildClassIDToScriptingClass() {
  std::vector<int> classIDs;
  Object::FindAllDerivedClasses(0, classIDs, false);
  const int largest = classIDs.empty() ? 0 : *std::max_element(classIDs.begin(), classIDs.end());
  m_ClassIDToClass.assign(static_cast<size_t>(largest) + 1, nullptr);
  m_ClassPairs.clear();

  const zemra::ClassInfo* managedObject = Scripting::Internal::FindClassByName(this, "OrvexEngine", "Object");
  for (const int classID : classIDs) {
    const zemra::ClassInfo* own = Scripting::Internal::FindEngineScriptingClass(this, classID, managedObject);
    const zemra::ClassInfo* found = own;
    // The nearest base with a managed class; the root (0) is the last one tried.
    for (int base = classID; found == nullptr && base != 0;) {
      base = Object::GetSuperClassID(base);
      found = Scripting::Internal::FindEngineScriptingClass(this, base, managedObject);
    }
    m_ClassIDToClass[static_cast<size_t>(classID)] = found;
    if (own != nullptr) m_ClassPairs.emplace_back(own, classID);
  }
  std::stable_sort(m_ClassPairs.begin(), m_ClassPairs.end(), [](const auto& a, const auto& b) {
    return std::less<const zemra::ClassInfo*>()(a.first, b.first);
  });
  m_ClassPairs.erase(std::unique(m_ClassPairs.begin(), m_ClassPairs.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     m_ClassPairs.end());
}

const zemra::ClassInfo* ScriptingManager::GetManagedClassForClassID(int classID) const {
  if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToClass.size()) return nullptr;
  return m_ClassIDToClass[static_cast<size_t>(classID)];
}

int ScriptingManager::ClassIDForClass(const zemra::ClassInfo* klass) const {
  const auto found = std::lower_bound(m_ClassPairs.begin(), m_ClassPairs.end(), klass,
                                      [](const auto& pair, const zemra::ClassInfo* wanted) {
                                        return std::less<const zemra::ClassInfo*>()(pair.first, wanted);
                                      });
  return found != m_ClassPairs.end() && found->first == klass ? found->second : -1;
}

const zemra::ClassInfo* ScriptingManager::FindClassByName(const char* /*assemblyName*/, const char* nameSpace,
                                                          const char* name) const {
  return Scripting::Internal::FindClassByName(this, nameSpace, name);
}

const zemra::ClassInfo* ScriptingManager::GetEngineClass(const char* name, bool optional) const {
  return GetEngineClassInNamespace(name, "OrvexEngine", optional);
}

const zemra::ClassInfo* ScriptingManager::GetEngineClassInNamespace(const char* name, const char* nameSpace,
                                                                    bool optional) const {
  return Scripting::Internal::GetEngineClassInNamespace(this, name, nameSpace, optional);
}

zemra::Image* ScriptingManager::GetAssemblyImage(int index) const {
  ORVEX_ASSERT(index >= 0 && index < GetAssemblyImageCount());
  return m_AssemblyImages[static_cast<size_t>(index)];
}

int ScriptingManager::GetAssemblyIndex(const zemra::Image* image) const {
  const auto found = std::find(m_AssemblyImages.begin(), m_AssemblyImages.end(), image);
  return found != m_AssemblyImages.end() ? static_cast<int>(found - m_AssemblyImages.begin()) : -1;
}

zemra::Ref<zemra::Object> ScriptingManager::CreateInstanceOfClass(const zemra::ClassInfo* klass) const {
  return Scripting::InstantiateObject(klass);
}

ScriptingManager* GetScriptingManager() {
  // Checked: until the real manager is loaded the slot may hold another object of the manager's class.
  return dynamic_cast<ScriptingManager*>(GetManagerFromContext(ManagerContext::kScriptingManager));
}

namespace Scripting {

const CommonScriptingClasses& GetCommonScriptingClasses() {
  static const CommonScriptingClasses kEmpty;
  const ScriptingManager* manager = GetScriptingManager();
  return manager != nullptr ? manager->GetCommonClasses() : kEmpty;
}

}  // namespace Scripting

template <class Matches>
ScriptAsset* ScriptingManager::FindRegisteredScript(Matches matches) {
  for (auto it = m_Scripts.begin(); it != m_Scripts.end();) {
    ScriptAsset* script = it->Get();
    if (script == nullptr) {
      it = m_Scripts.erase(it);
      continue;
    }
    if (matches(*script)) return script;
    ++it;
  }
  return nullptr;
}

ScriptAsset* ScriptingManager::FindScriptByClassName(std::string_view className) {
  return FindRegisteredScript(
      [&](const ScriptAsset& script) { return script.GetScriptClassName() == className; });
}

ScriptAsset* ScriptingManager::FindScript(std::string_view className, std::string_view nameSpace,
                                          std::string_view assemblyName) {
  return FindRegisteredScript([&](const ScriptAsset& script) {
    return script.GetScriptClassName() == className && script.GetNameSpace() == nameSpace &&
           script.GetAssemblyName() == assemblyName;
  });
}

ScriptAsset* ScriptingManager::FindScriptByClass(const zemra::ClassInfo* klass) {
  if (klass == nullptr) return nullptr;
  return FindRegisteredScript([&](const ScriptAsset& script) { return script.GetClass() == klass; });
}
