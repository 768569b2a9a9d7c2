#include "Runtime/Scripting/Runtime/Array.h"

#include <limits>
#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Scripting/Runtime/Exception.h"

namespace zemra {

ArrayBase::ArrayBase(const ClassInfo* arrayClass, int32_t rank, int32_t length0, int32_t length1,
                     int32_t elementSize, void* data)
    : m_ArrayClass(arrayClass),
      m_Rank(rank),
      m_Lengths{length0, rank == 2 ? length1 : 0},
      m_Length(rank == 2 ? length0 * length1 : length0),
      m_ElementSize(elementSize),
      m_Data(data) {}

ArrayBase::~ArrayBase() {
  detail::FreeArrayStorage(m_Data);
}

int32_t ArrayBase::GetLength(int32_t dimension) const {
  if (dimension < 0 || dimension >= m_Rank) throw IndexOutOfRangeException();
  return m_Lengths[dimension];
}

const ClassInfo* ArrayBase::GetElementClass() const {
  return m_ArrayClass != nullptr ? m_ArrayClass->GetElementClass() : nullptr;
}

void ArrayBase::CheckIndex(int32_t index) const {
  if (index < 0 || index >= m_Length) throw IndexOutOfRangeException();
}

int32_t ArrayBase::FlatIndex(int32_t index0, int32_t index1) const {
  if (index0 < 0 || index0 >= m_Lengths[0] || index1 < 0 || index1 >= m_Lengths[1])
    throw IndexOutOfRangeException();
  return index0 * m_Lengths[1] + index1;
}

namespace detail {

int32_t CheckedArrayLength(int64_t length0, int64_t length1) {
  if (length0 < 0 || length1 < 0) throw OverflowException();
  const int64_t count = length0 * length1;  // both below 2^31: no overflow in 64 bits
  if (count > std::numeric_limits<int32_t>::max()) throw OverflowException();
  return static_cast<int32_t>(count);
}

void* AllocateArrayStorage(size_t count, size_t elementSize, size_t alignment) {
  if (count == 0) return nullptr;
  const size_t bytes = count * elementSize;  // count < 2^31, element sizes are small: no overflow
  void* data = MallocInternalWithOptions(
      bytes, alignment > size_t(kDefaultMemoryAlignment) ? int(alignment) : kDefaultMemoryAlignment,
      kMemScriptRuntime, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
  if (data == nullptr) throw OutOfMemoryException();
  return data;
}

void FreeArrayStorage(void* data) noexcept {
  if (data != nullptr) ORVEX_FREE(kMemScriptRuntime, data);
}

void ThrowArrayStoreMismatch(const Object* value, const ClassInfo* elementClass) {
  const ClassInfo* actual = value->GetClass();
  const std::string from = actual != nullptr ? actual->GetFullName() : std::string("?");
  const std::string to = elementClass != nullptr ? elementClass->GetFullName() : std::string("?");
  throw InvalidCastException(
      ("Object of type '" + from + "' cannot be stored in an array of '" + to + "'.").c_str());
}

}  // namespace detail

}  // namespace zemra
