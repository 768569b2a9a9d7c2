// The class registry half of Object: registration records, class infos, the derivation matrix, creation
// by class ID and the class hooks.
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/Internal/ObjectCore.h"
#include "Runtime/Objects/Object.h"

namespace ObjectInternal {
uint32_t g_DerivationMatrix[(kClassIDLimit * kClassIDLimit + 31) / 32];
}  // namespace ObjectInternal

namespace {

using ObjectInternal::kClassIDLimit;

struct ClassRegistration {
  ClassCallback registerInfo;
  ClassCallback initialize;
  ClassCallback postInitialize;
  ClassCallback cleanup;
  ObjectFactory placeholderFactory;  // for the unwritten classes below a written one
  int placeholderSize;
  bool isPlaceholder;
};

// Indexed by class ID; grown as classes register. Records are plain function pointers.
ClassRegistration* g_Registrations = nullptr;
size_t g_RegistrationCount = 0;

// Class infos indexed by class ID, names hashed. Filled at registration, before objects exist, and only
// read after that, so lookups take no lock. Infos never move, so base pointers and the name keys (views of
// the infos' own names) stay valid for the life of the tables.
struct ClassTables {
  std::optional<ClassInfo> infos[kClassIDLimit];
  std::unordered_map<std::string_view, int> names;
};
ClassTables* g_ClassTables = nullptr;

void SetBit(uint32_t* bits, unsigned index, bool value) {
  if (value)
    bits[index >> 5] |= 1u << (index & 31);
  else
    bits[index >> 5] &= ~(1u << (index & 31));
}

ClassInfo* FindClassInfo(int classID) {
  if (g_ClassTables == nullptr || classID < 0 || classID >= kClassIDLimit) return nullptr;
  std::optional<ClassInfo>& slot = g_ClassTables->infos[classID];
  return slot ? &*slot : nullptr;
}

const ClassRegistration* FindRegistration(int classID) {
  if (classID < 0 || static_cast<size_t>(classID) >= g_RegistrationCount) return nullptr;
  return &g_Registrations[classID];
}

// The record of the class, the table grown to hold it; null when the table cannot grow.
ClassRegistration* RegistrationFor(int classID) {
  ORVEX_ASSERT(classID >= 0 && classID < kClassIDLimit);
  const size_t needed = static_cast<size_t>(classID) + 1;
  if (needed > g_RegistrationCount) {
    auto* grown = static_cast<ClassRegistration*>(
        ORVEX_REALLOC(kMemPermanent, g_Registrations, needed * sizeof(ClassRegistration)));
    if (grown == nullptr) return nullptr;
    for (size_t i = g_RegistrationCount; i < needed; ++i)
      grown[i] = {};
    g_Registrations = grown;
    g_RegistrationCount = needed;
  }
  return &g_Registrations[classID];
}

bool IsRegistered(const ClassRegistration& record) {
  return record.registerInfo || record.initialize || record.postInitialize || record.cleanup ||
         record.isPlaceholder;
}

void RegisterPlaceholderInfo(int classID);

// Enters the class's info unless it is there: bases are entered before the classes derived from them.
void EnsureClassInfo(int classID) {
  if (Object::GetClassInfo(classID) != nullptr) return;
  const ClassRegistration* record = FindRegistration(classID);
  if (record == nullptr) return;
  if (record->registerInfo != nullptr)
    record->registerInfo();
  else if (record->isPlaceholder)
    RegisterPlaceholderInfo(classID);
}

// A placeholder is produced as an instance of a C++ class derived from its nearest written ancestor, so
// casting it to any written class it derives from is sound. It is not produced when that ancestor offers
// no placeholder factory.
void RegisterPlaceholderInfo(int classID) {
  const int baseClassID = ClassList::GetBaseClassID(classID);
  EnsureClassInfo(baseClassID);
  const ClassRegistration* written = FindRegistration(baseClassID);
  while (written != nullptr && written->isPlaceholder)
    written = FindRegistration(ClassList::GetBaseClassID(static_cast<int>(written - g_Registrations)));
  const bool isAbstract = ClassList::IsAbstract(classID);
  const ObjectFactory factory = written != nullptr && !isAbstract ? written->placeholderFactory : nullptr;
  Object::RegisterClassInfo(classID, baseClassID, ClassList::GetClassName(classID),
                            written != nullptr ? written->placeholderSize : 0, factory, isAbstract);
  if (ClassInfo* info = FindClassInfo(classID)) info->isPlaceholder = true;
}

void CallHooks(ClassCallback ClassRegistration::*hook) {
  // Index and bound are read again each time: a hook may register further classes.
  for (size_t classID = 0; classID < g_RegistrationCount; ++classID) {
    if (ClassCallback callback = g_Registrations[classID].*hook) callback();
  }
}

}  // namespace

namespace ObjectInternal {

void CreateClassTables() {
  g_ClassTables = ORVEX_NEW(ClassTables, kMemPermanent);
  memset(g_DerivationMatrix, 0, sizeof(g_DerivationMatrix));
}

void DestroyClassTables() {
  ORVEX_DELETE(g_ClassTables, kMemPermanent);
  g_ClassTables = nullptr;
  memset(g_DerivationMatrix, 0, sizeof(g_DerivationMatrix));
}

}  // namespace ObjectInternal

void Object::InitializeClassInfo() {
  RegisterClassInfo(kClassID, -1, "Object", sizeof(Object), nullptr, true);
}

void Object::RegisterClass(int classID, ClassCallback registerInfo, ClassCallback initialize,
                           ClassCallback postInitialize, ClassCallback cleanup,
                           ObjectFactory placeholderFactory, int placeholderSize) {
  ClassRegistration* record = RegistrationFor(classID);
  if (record == nullptr) return;
  if (IsRegistered(*record)) {
    const std::string message =
        FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID);
    DebugLogMessage(message.c_str(), 0, "", 1255, kModeConsistencyError);
  }
  *record = {registerInfo, initialize, postInitialize, cleanup, placeholderFactory, placeholderSize, false};
}

void Object::RegisterPlaceholderClass(int classID) {
  ClassRegistration* record = RegistrationFor(classID);
  if (record == nullptr || IsRegistered(*record)) return;
  record->isPlaceholder = true;
}

bool Object::IsClassRegistered(int classID) {
  const ClassRegistration* record = FindRegistration(classID);
  return record != nullptr && IsRegistered(*record);
}

void Object::RegisterClassInfo(int classID, int baseClassID, const char* name, int size,
                               ObjectFactory factory, bool isAbstract) {
  ORVEX_ASSERT(g_ClassTables != nullptr);
  ORVEX_ASSERT(classID >= 0 && classID < kClassIDLimit);
  if (classID < 0 || classID >= kClassIDLimit) return;
  std::optional<ClassInfo>& slot = g_ClassTables->infos[classID];
  if (slot) return;
  ClassInfo& info = slot.emplace();
  info.base = FindClassInfo(baseClassID);
  info.factory = factory;
  info.classID = classID;
  info.name = name;
  info.size = size;
  info.isAbstract = isAbstract;
  g_ClassTables->names.emplace(info.name, classID);
}

const ClassInfo* Object::GetClassInfo(int classID) {
  return FindClassInfo(classID);
}

const char* Object::ClassIDToString(int classID) {
  const ClassInfo* info = GetClassInfo(classID);
  return info != nullptr ? info->name.c_str() : "";
}

int Object::StringToClassID(const char* name) {
  if (g_ClassTables == nullptr || name == nullptr) return -1;
  auto found = g_ClassTables->names.find(name);
  return found != g_ClassTables->names.end() ? found->second : -1;
}

int Object::GetSuperClassID(int classID) {
  const ClassInfo* info = GetClassInfo(classID);
  return info != nullptr && info->base != nullptr ? info->base->classID : 0;
}

void Object::FindAllDerivedClasses(int baseClassID, std::vector<int>& classIDs, bool onlyNonAbstract) {
  if (g_ClassTables == nullptr) return;
  for (const std::optional<ClassInfo>& info : g_ClassTables->infos) {
    if (!info || (onlyNonAbstract && info->isAbstract)) continue;
    for (const ClassInfo* walk = &*info; walk != nullptr; walk = walk->base) {
      if (walk->classID == baseClassID) {
        classIDs.push_back(info->classID);
        break;
      }
    }
  }
}

Object* Object::Produce(int classID, int instanceID, MemLabel label, ObjectCreationMode mode) {
  const ClassInfo* info = GetClassInfo(classID);
  if (info == nullptr || info->factory == nullptr) return nullptr;
  Object* object = info->factory(classID, label, mode);
  if (object == nullptr) return nullptr;

  if (instanceID != 0) {
    object->m_InstanceID = instanceID;
    object->SetClassIDBits(object->GetClassIDVirtual());
    if (mode == kCreateObjectDefault)
      object->InsertIntoInstanceIDMapLocked();
    else if (mode == kCreateObjectCallerHoldsLock)
      object->InsertIntoInstanceIDMap();
  } else if (mode == kCreateObjectCallerHoldsLock) {
    object->AssignNextRuntimeID();
  } else {
    object->AllocateAndAssignInstanceID();
  }
  return object;
}

void Object::InitializeAllClasses() {
  if (g_RegistrationCount == 0) return;
  for (size_t classID = 0; classID < g_RegistrationCount; ++classID)
    EnsureClassInfo(static_cast<int>(classID));
  for (int k = 0; k < kClassIDLimit; ++k) {
    const ClassInfo* derived = GetClassInfo(k);
    if (derived == nullptr) continue;
    for (int l = 0; l < kClassIDLimit; ++l) {
      const ClassInfo* base = GetClassInfo(l);
      if (base == nullptr) continue;
      bool reaches = false;
      for (const ClassInfo* walk = derived; walk != nullptr && !reaches; walk = walk->base)
        reaches = walk == base;
      SetBit(ObjectInternal::g_DerivationMatrix, static_cast<unsigned>(k * kClassIDLimit + l), reaches);
    }
  }
}

void Object::CallInitializeClass() {
  CallHooks(&ClassRegistration::initialize);
}
void Object::CallPostInitializeClass() {
  CallHooks(&ClassRegistration::postInitialize);
}

void Object::CleanupAllClasses() {
  CallHooks(&ClassRegistration::cleanup);
  ORVEX_FREE(kMemPermanent, g_Registrations);
  g_Registrations = nullptr;
  g_RegistrationCount = 0;
}
