#include "Runtime/Scripting/Runtime/Delegate.h"

#include <algorithm>
#include <string>

#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace zemra {

bool MulticastDelegate::Entry::operator==(const Entry& other) const {
  return target == other.target && self == other.self && invoker == other.invoker &&
         std::memcmp(method, other.method, sizeof(method)) == 0;
}

bool MulticastDelegate::Equals(const MulticastDelegate* a, const MulticastDelegate* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->m_Entries == b->m_Entries;
}

std::vector<MulticastDelegate::Entry> MulticastDelegate::CombineEntries(const MulticastDelegate& a,
                                                                        const MulticastDelegate& b) {
  std::vector<Entry> entries = a.m_Entries;
  entries.insert(entries.end(), b.m_Entries.begin(), b.m_Entries.end());
  return entries;
}

bool MulticastDelegate::RemoveLastOccurrence(std::vector<Entry>& entries, const MulticastDelegate& value) {
  const std::vector<Entry>& part = value.m_Entries;
  if (part.empty() || part.size() > entries.size()) return false;
  for (size_t start = entries.size() - part.size() + 1; start-- > 0;) {
    if (std::equal(part.begin(), part.end(), entries.begin() + static_cast<ptrdiff_t>(start))) {
      entries.erase(entries.begin() + static_cast<ptrdiff_t>(start),
                    entries.begin() + static_cast<ptrdiff_t>(start + part.size()));
      return true;
    }
  }
  return false;
}

namespace detail {

const ClassInfo* CreateDelegateClass(int32_t parameterCount, bool returnsVoid) {
  Image* corlib = ScriptRuntime::CorlibImage();
  const ClassInfo* parent = MulticastDelegate::StaticClass();
  if (corlib == nullptr || parent == nullptr) return nullptr;
  const int32_t arity = returnsVoid ? parameterCount : parameterCount + 1;
  const std::string name =
      std::string(returnsVoid ? "Action" : "Func") + (arity > 0 ? "`" + std::to_string(arity) : "");
  ClassDescription description;
  description.image = corlib;
  description.names = {"System", name.c_str()};
  description.parent = parent;
  description.typeAttributes = kTypePublic | kTypeSealed;
  description.instanceSize = static_cast<int32_t>(sizeof(MulticastDelegate));
  description.valueSize = static_cast<int32_t>(sizeof(void*));
  return ClassRegistrar::Create(description);
}

}  // namespace detail

void MulticastDelegate::VisitReferences(ReferenceVisitor& visitor) const {
  for (const Entry& entry : m_Entries)
    if (entry.target) visitor.Visit(entry.target.Get());
}

void MulticastDelegate::DropReferences() {
  // Only when the collector breaks a cycle: the delegate is garbage and never invoked again.
  for (Entry& entry : m_Entries)
    entry.target.Reset();
}

}  // namespace zemra
