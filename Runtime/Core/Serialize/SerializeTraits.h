#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/Serialize/TransferFlags.h"

// The vocabulary of field kinds that every transfer understands. A class names its fields in one routine,
//
//   template <class TransferFunction>
//   void Transfer(TransferFunction& transfer) {
//     Super::Transfer(transfer);
//     TRANSFER(m_Speed);
//     transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
//     transfer.Align();
//   }
//
// and SerializeTraits<T> tells each transfer kind what a field of type T is: its type-tree name, the
// smallest number of bytes its binary form can take (used to check counts read from data), and how its
// parts are visited.

#define TRANSFER(field) transfer.Transfer(field, #field)

// Compound value types and classes: a static GetTypeString(), a Transfer routine and a static constexpr
// kMinimumBinarySize, the fewest bytes its binary form can take. A count read from data is checked against
// the bytes left at that size before anything is allocated, so the size must be stated, and not below 1:
// a default of 1 would let each byte of data reserve a whole element of memory.
template <class T>
struct SerializeTraits {
  static_assert(
      requires { T::kMinimumBinarySize; },
      "a serialized type states the smallest size of its binary form: static constexpr "
      "kMinimumBinarySize");
  static_assert(T::kMinimumBinarySize >= 1, "every binary form takes at least one byte");
  static const char* GetTypeString() { return T::GetTypeString(); }
  static constexpr bool kIsBasicType = false;
  static constexpr bool kIsObjectReference = false;
  static constexpr bool kMayContainReferences = true;
  static constexpr size_t kMinimumBinarySize = T::kMinimumBinarySize;
  template <class TransferFunction>
  static void Transfer(T& data, TransferFunction& transfer) {
    data.Transfer(transfer);
  }
};

// Primitives: little-endian at their natural size, no padding.
template <class T>
struct BasicSerializeTraits {
  static constexpr bool kIsBasicType = true;
  static constexpr bool kIsObjectReference = false;
  static constexpr bool kMayContainReferences = false;
  static constexpr size_t kMinimumBinarySize = sizeof(T);
  template <class TransferFunction>
  static void Transfer(T& data, TransferFunction& transfer) {
    transfer.TransferBasicData(data);
  }
};

#define ORVEX_BASIC_SERIALIZE_TRAITS(type, name)              \
  template <>                                                 \
  struct SerializeTraits<type> : BasicSerializeTraits<type> { \
    static const char* GetTypeString() { return name; }       \
  };

ORVEX_BASIC_SERIALIZE_TRAITS(bool, "bool")
ORVEX_BASIC_SERIALIZE_TRAITS(char, "char")
ORVEX_BASIC_SERIALIZE_TRAITS(int8_t, "SInt8")
ORVEX_BASIC_SERIALIZE_TRAITS(uint8_t, "UInt8")
ORVEX_BASIC_SERIALIZE_TRAITS(int16_t, "SInt16")
ORVEX_BASIC_SERIALIZE_TRAITS(uint16_t, "UInt16")
ORVEX_BASIC_SERIALIZE_TRAITS(int32_t, "int")
ORVEX_BASIC_SERIALIZE_TRAITS(uint32_t, "unsigned int")
ORVEX_BASIC_SERIALIZE_TRAITS(float, "float")
ORVEX_BASIC_SERIALIZE_TRAITS(int64_t, "SInt64")
ORVEX_BASIC_SERIALIZE_TRAITS(uint64_t, "UInt64")
ORVEX_BASIC_SERIALIZE_TRAITS(double, "double")
#undef ORVEX_BASIC_SERIALIZE_TRAITS

// Arrays of 1- and 2-byte elements are followed by 4-byte alignment, so the next field starts aligned.
template <class Element>
inline constexpr bool kAlignsAfterArrayOf = SerializeTraits<Element>::kIsBasicType && sizeof(Element) <= 2;

// An array or string: an int32 count, then the elements.
struct ContainerSerializeTraitsBase {
  static constexpr bool kIsBasicType = false;
  static constexpr bool kIsObjectReference = false;
  static constexpr size_t kMinimumBinarySize = sizeof(int32_t);
};

template <>
struct SerializeTraits<std::string> : ContainerSerializeTraitsBase {
  static const char* GetTypeString() { return "string"; }
  static constexpr bool kMayContainReferences = false;
  template <class TransferFunction>
  static void Transfer(std::string& data, TransferFunction& transfer) {
    // The characters' array is hidden from inspectors (meta flag 0x1), as in every engine string.
    transfer.TransferSTLStyleArray(data, 0x1);
    transfer.Align();
  }
};

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : ContainerSerializeTraitsBase {
  static_assert(!std::is_same_v<T, bool>, "vector<bool> has no element storage to transfer");
  static const char* GetTypeString() { return "vector"; }
  static constexpr bool kMayContainReferences = SerializeTraits<T>::kMayContainReferences;
  template <class TransferFunction>
  static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer) {
    transfer.TransferSTLStyleArray(data);
    if constexpr (kAlignsAfterArrayOf<T>) transfer.Align();
  }
};

template <class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>> : ContainerSerializeTraitsBase {
  static const char* GetTypeString() { return "set"; }
  static constexpr bool kMayContainReferences = SerializeTraits<T>::kMayContainReferences;
  template <class TransferFunction>
  static void Transfer(std::set<T, Compare, Allocator>& data, TransferFunction& transfer) {
    transfer.TransferSTLStyleSet(data);
    if constexpr (kAlignsAfterArrayOf<T>) transfer.Align();
  }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>> : ContainerSerializeTraitsBase {
  static const char* GetTypeString() { return "map"; }
  static constexpr bool kMayContainReferences =
      SerializeTraits<Key>::kMayContainReferences || SerializeTraits<Value>::kMayContainReferences;
  template <class TransferFunction>
  static void Transfer(std::map<Key, Value, Compare, Allocator>& data, TransferFunction& transfer) {
    transfer.TransferSTLStyleMap(data);
  }
};

// Several entries may share a key; they keep their order.
template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>> : ContainerSerializeTraitsBase {
  static const char* GetTypeString() { return "map"; }
  static constexpr bool kMayContainReferences =
      SerializeTraits<Key>::kMayContainReferences || SerializeTraits<Value>::kMayContainReferences;
  template <class TransferFunction>
  static void Transfer(std::multimap<Key, Value, Compare, Allocator>& data, TransferFunction& transfer) {
    transfer.TransferSTLStyleMap(data);
  }
};

template <class First, class Second>
struct SerializeTraits<std::pair<First, Second>> {
  static const char* GetTypeString() { return "pair"; }
  static constexpr bool kIsBasicType = false;
  static constexpr bool kIsObjectReference = false;
  static constexpr bool kMayContainReferences =
      SerializeTraits<First>::kMayContainReferences || SerializeTraits<Second>::kMayContainReferences;
  static constexpr size_t kMinimumBinarySize =
      SerializeTraits<First>::kMinimumBinarySize + SerializeTraits<Second>::kMinimumBinarySize;
  template <class TransferFunction>
  static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer) {
    transfer.Transfer(data.first, "first");
    transfer.Transfer(data.second, "second");
  }
};

// The element a container transfers: map entries as modifiable pairs, so they can be read and remapped.
template <class Container>
struct TransferElementOf {
  using type = typename Container::value_type;
};
template <class Key, class Value, class Compare, class Allocator>
struct TransferElementOf<std::map<Key, Value, Compare, Allocator>> {
  using type = std::pair<Key, Value>;
};
template <class Key, class Value, class Compare, class Allocator>
struct TransferElementOf<std::multimap<Key, Value, Compare, Allocator>> {
  using type = std::pair<Key, Value>;
};
template <class Container>
using TransferElement = typename TransferElementOf<Container>::type;
