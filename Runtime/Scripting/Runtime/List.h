#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace zemra {

// System.Collections.Generic.List`1: items in an array that grows, the count in use and a version that
// every change bumps. Its fields are, in order, DefaultCapacity (static), _items, _size and _version, as
// the engine's serialization expects (the items field is the second, the size field follows it).
// Walking a list (range for) while it changes raises System.InvalidOperationException.
template <class T>
class List final : public Object {
 public:
  using ThisClass = List;
  using Slot = typename Array<T>::Slot;

  static constexpr int32_t kDefaultCapacity = 4;

  static std::atomic<const ClassInfo*>& ZemraClassSlot() {
    static std::atomic<const ClassInfo*> slot{nullptr};
    return slot;
  }
  static const ClassInfo* StaticClass() {
    return detail::ClassRegistrar::GetOrCreate(ZemraClassSlot(), &MakeClass);
  }
  const ClassInfo* GetClass() const override { return StaticClass(); }

  List() : m_Items(Array<T>::New(0)) {}
  // System.ArgumentOutOfRangeException for a negative capacity.
  explicit List(int32_t capacity) {
    if (capacity < 0) throw ArgumentOutOfRangeException("capacity");
    m_Items = Array<T>::New(capacity);
  }

  int32_t GetCount() const { return m_Size; }
  int32_t GetCapacity() const { return m_Items->GetLength(); }
  int32_t GetVersion() const { return m_Version; }
  Array<T>* GetItems() const { return m_Items.Get(); }

  // System.ArgumentOutOfRangeException outside 0 .. count - 1.
  const Slot& operator[](int32_t index) const { return m_Items->Data()[CheckIndex(index)]; }
  void Set(int32_t index, Slot value) {
    m_Items->Data()[CheckIndex(index)] = std::move(value);
    ++m_Version;
  }

  void Add(Slot value) {
    if (m_Size == GetCapacity()) Grow(m_Size + 1);
    m_Items->Data()[m_Size++] = std::move(value);
    ++m_Version;
  }
  // System.ArgumentOutOfRangeException outside 0 .. count.
  void Insert(int32_t index, Slot value) {
    if (index < 0 || index > m_Size) throw ArgumentOutOfRangeException("index");
    if (m_Size == GetCapacity()) Grow(m_Size + 1);
    Slot* items = m_Items->Data();
    std::move_backward(items + index, items + m_Size, items + m_Size + 1);
    items[index] = std::move(value);
    ++m_Size;
    ++m_Version;
  }
  void RemoveAt(int32_t index) {
    CheckIndex(index);
    Slot* items = m_Items->Data();
    std::move(items + index + 1, items + m_Size, items + index);
    items[--m_Size] = Slot();
    ++m_Version;
  }
  void Clear() {
    std::fill(m_Items->Data(), m_Items->Data() + m_Size, Slot());
    m_Size = 0;
    ++m_Version;
  }

  // Walks the items in order; a change to the list meanwhile raises System.InvalidOperationException.
  class ConstIterator {
   public:
    ConstIterator(const List* list, int32_t index)
        : m_List(list), m_Index(index), m_Version(list->m_Version) {}
    const Slot& operator*() const { return m_List->m_Items->Data()[m_Index]; }
    ConstIterator& operator++() {
      if (m_Version != m_List->m_Version)
        throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
      ++m_Index;
      return *this;
    }
    bool operator!=(const ConstIterator& other) const { return m_Index != other.m_Index; }

   private:
    const List* m_List;
    int32_t m_Index;
    int32_t m_Version;
  };
  ConstIterator begin() const { return ConstIterator(this, 0); }
  ConstIterator end() const { return ConstIterator(this, m_Size); }

 private:
  int32_t CheckIndex(int32_t index) const {
    if (index < 0 || index >= m_Size) throw ArgumentOutOfRangeException("index");
    return index;
  }

  void Grow(int32_t needed) {
    const int64_t wanted = std::max<int64_t>({needed, int64_t(GetCapacity()) * 2, kDefaultCapacity});
    const int32_t capacity =
        static_cast<int32_t>(std::min<int64_t>(wanted, std::numeric_limits<int32_t>::max()));
    Ref<Array<T>> items = Array<T>::New(capacity);
    std::move(m_Items->Data(), m_Items->Data() + m_Size, items->Data());
    m_Items = std::move(items);
  }

  static const ClassInfo* MakeClass() {
    const ClassInfo* element = ClassOf<T>();
    Image* corlib = ScriptRuntime::CorlibImage();
    if (element == nullptr || corlib == nullptr) return nullptr;
    detail::ClassDescription description = detail::DescribeReferenceClass<List>(
        corlib, {"System.Collections.Generic", "List`1"}, ClassOf<Object>());
    description.typeCode = TypeKind::kGenericInstance;
    description.genericArguments = {element};
    ClassInfo* klass = detail::ClassRegistrar::Create(description);
    ClassBuilder<List> r(*klass);
    r.Field("DefaultCapacity", &kDefaultCapacity, kFieldPrivate | kFieldLiteral);
    r.Field("_items", &List::m_Items, kFieldPrivate);
    r.Field("_size", &List::m_Size, kFieldPrivate);
    r.Field("_version", &List::m_Version, kFieldPrivate);
    return klass;
  }

  Ref<Array<T>> m_Items;
  int32_t m_Size = 0;
  int32_t m_Version = 0;
};

}  // namespace zemra
