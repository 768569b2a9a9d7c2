#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"

namespace zemra {

// System.Array: typed arrays of one or two dimensions whose elements lie contiguous in memory, so the
// engine can fill them in place (GetData, GetElementAddress). Reference elements are stored as Ref<T>.
class ArrayBase : public Object {
  ZEMRA_CLASS(ArrayBase, Object)

 public:
  ~ArrayBase() override;

  // All elements (both dimensions together).
  int32_t GetLength() const { return m_Length; }
  int32_t GetRank() const { return m_Rank; }
  // System.IndexOutOfRangeException for a dimension outside 0 .. rank - 1.
  int32_t GetLength(int32_t dimension) const;
  const ClassInfo* GetElementClass() const;
  int32_t GetElementSize() const { return m_ElementSize; }
  void* GetData() { return m_Data; }
  const void* GetData() const { return m_Data; }
  // Address of element index (row-major for two dimensions); no bounds check: the caller keeps index in
  // 0 .. length - 1.
  void* GetElementAddress(int32_t index) {
    return static_cast<std::byte*>(m_Data) + ptrdiff_t(index) * m_ElementSize;
  }

  // The element as an object: reference elements as they are, value elements boxed. Range-checked.
  virtual Ref<Object> GetValue(int32_t index) const = 0;
  // Stores an object as the element: a reference of the element class, or a box of the element type (null
  // stores the default value). System.InvalidCastException for anything else. Range-checked.
  virtual void SetValue(int32_t index, Object* value) = 0;

 protected:
  ArrayBase(const ClassInfo* arrayClass, int32_t rank, int32_t length0, int32_t length1, int32_t elementSize,
            void* data);
  void CheckIndex(int32_t index) const;
  int32_t FlatIndex(int32_t index0, int32_t index1) const;

  const ClassInfo* m_ArrayClass;
  int32_t m_Rank;
  int32_t m_Lengths[2];
  int32_t m_Length;
  int32_t m_ElementSize;
  void* m_Data;
};

namespace detail {
// Total element count; System.OverflowException for a negative length or more than 2^31 - 1 elements.
int32_t CheckedArrayLength(int64_t length0, int64_t length1);
// Element storage with the script runtime's label; System.OutOfMemoryException when it cannot be had.
void* AllocateArrayStorage(size_t count, size_t elementSize, size_t alignment);
void FreeArrayStorage(void* data) noexcept;
[[noreturn]] void ThrowArrayStoreMismatch(const Object* value, const ClassInfo* elementClass);
}  // namespace detail

// T is the managed element: a value type (Array<float>: float[]) or a class (Array<String>: string[]).
template <class T, int32_t Rank = 1>
class Array final : public ArrayBase {
  static_assert(Rank == 1 || Rank == 2, "arrays have one or two dimensions");
  static_assert(kIsValueType<T> || kIsReferenceType<T>, "array elements are managed values or classes");

 public:
  using ThisClass = Array;
  using Slot = std::conditional_t<kIsReferenceType<T>, Ref<T>, T>;

  static const ClassInfo* StaticClass() {
    const ClassInfo* element = ClassOf<T>();
    return element != nullptr ? element->GetArrayClass(Rank) : nullptr;
  }

  // Zeroed arrays. System.OverflowException for a negative length.
  static Ref<Array> New(int32_t length) requires(Rank == 1) { return Make(StaticClass(), length, 0); }
  static Ref<Array> New(int32_t length0, int32_t length1) requires(Rank == 2) {
    return Make(StaticClass(), length0, length1);
  }
  // The factory behind ScriptRuntime::NewArray for this element type.
  static Ref<ArrayBase> Create(const ClassInfo* arrayClass, int32_t length0, int32_t length1) {
    return Make(arrayClass, length0, length1);
  }

  ~Array() override { std::destroy_n(Data(), GetLength()); }

  void VisitReferences(ReferenceVisitor& visitor) const override {
    if constexpr (kIsReferenceType<T>) {
      for (int32_t i = 0; i < GetLength(); ++i)
        if (Object* element = ToObject(Data()[i].Get())) visitor.Visit(element);
    }
  }
  void DropReferences() override {
    if constexpr (kIsReferenceType<T>) {
      for (int32_t i = 0; i < GetLength(); ++i)
        Data()[i].Reset();
    }
  }

  const ClassInfo* GetClass() const override { return m_ArrayClass; }

  Slot* Data() { return static_cast<Slot*>(m_Data); }
  const Slot* Data() const { return static_cast<const Slot*>(m_Data); }
  Slot* begin() { return Data(); }
  Slot* end() { return Data() + GetLength(); }
  const Slot* begin() const { return Data(); }
  const Slot* end() const { return Data() + GetLength(); }

  // System.IndexOutOfRangeException outside the array.
  Slot& operator[](int32_t index) {
    CheckIndex(index);
    return Data()[index];
  }
  const Slot& operator[](int32_t index) const {
    CheckIndex(index);
    return Data()[index];
  }
  Slot& At(int32_t index0, int32_t index1) requires(Rank == 2) { return Data()[FlatIndex(index0, index1)]; }

  Ref<Object> GetValue(int32_t index) const override {
    const Slot& slot = (*this)[index];
    if constexpr (kIsReferenceType<T>) {
      return Ref<Object>(ToObject(slot.Get()));
    } else {
      return Box(slot);
    }
  }

  void SetValue(int32_t index, Object* value) override {
    Slot& slot = (*this)[index];
    if (value == nullptr) {
      slot = Slot();
    } else if constexpr (kIsReferenceType<T>) {
      T* element = As<T>(value);
      if (element == nullptr) detail::ThrowArrayStoreMismatch(value, GetElementClass());
      slot = element;
    } else {
      slot = Unbox<T>(value);
    }
  }

 private:
  Array(const ClassInfo* arrayClass, int32_t length0, int32_t length1, void* data)
      : ArrayBase(arrayClass, Rank, length0, length1, sizeof(Slot), data) {}

  static Ref<Array> Make(const ClassInfo* arrayClass, int32_t length0, int32_t length1) {
    const int32_t count = detail::CheckedArrayLength(length0, Rank == 2 ? length1 : 1);
    void* data = detail::AllocateArrayStorage(size_t(count), sizeof(Slot), alignof(Slot));
    Slot* slots = static_cast<Slot*>(data);
    std::uninitialized_value_construct_n(slots, count);
    try {
      return Ref<Array>(new Array(arrayClass, length0, length1, data));
    } catch (...) {
      std::destroy_n(slots, count);
      detail::FreeArrayStorage(data);
      throw;
    }
  }
};

}  // namespace zemra
