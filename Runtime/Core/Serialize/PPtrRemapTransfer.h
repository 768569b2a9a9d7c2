#pragma once

#include <cstdint>
#include <utility>
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Memory/DynamicArray.h"

// Answers, for each object reference a remap transfer visits, the instance ID it should hold from now on.
class GenerateIDFunctor {
 public:
  virtual ~GenerateIDFunctor() = default;
  virtual int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) = 0;
};

// The transfer kind that visits only object references: each one's instance ID goes through the functor,
// together with the meta flags in force (the flags of every enclosing field, accumulated on a stack).
// With write-back the functor's answer replaces the reference.
class PPtrRemapTransfer {
 public:
  static constexpr bool IsReading() { return false; }
  static constexpr bool IsWriting() { return false; }
  static constexpr bool IsRemapping() { return true; }
  static constexpr bool IsDescribing() { return false; }

  PPtrRemapTransfer(GenerateIDFunctor& functor, bool writeBack, uint32_t options = 0);

  uint32_t GetOptions() const { return m_Options; }
  bool IsWritingBack() const { return m_WriteBack; }
  uint32_t GetMetaFlags() const { return m_MetaFlags[m_MetaFlags.size() - 1]; }

  void PushMetaFlag(uint32_t flags) { m_MetaFlags.push_back(flags | GetMetaFlags()); }
  void PopMetaFlag() { m_MetaFlags.pop_back(); }

  // A reference is anything with GetInstanceID() and SetInstanceID(int32_t): a PPtr, or a tagged word
  // (which stores the new ID in its instance-ID form).
  template <class Reference>
  void TransferReference(Reference& reference, const char*, uint32_t metaFlags) {
    if (metaFlags != 0) PushMetaFlag(metaFlags);
    const int32_t remapped = m_Functor.GenerateInstanceID(reference.GetInstanceID(), GetMetaFlags());
    if (m_WriteBack) reference.SetInstanceID(remapped);
    if (metaFlags != 0) PopMetaFlag();
  }

  template <class T>
  void Transfer(T& data, const char* name, uint32_t metaFlags = 0) {
    if constexpr (SerializeTraits<T>::kIsObjectReference) {
      TransferReference(data, name, metaFlags);
    } else if constexpr (SerializeTraits<T>::kMayContainReferences) {
      if (metaFlags != 0) PushMetaFlag(metaFlags);
      SerializeTraits<T>::Transfer(data, *this);
      if (metaFlags != 0) PopMetaFlag();
    }
  }
  template <class T>
  void TransferBasicData(T&) {}
  template <class Container>
  void TransferSTLStyleArray(Container& data, uint32_t = 0) {
    if constexpr (SerializeTraits<typename Container::value_type>::kMayContainReferences) {
      for (auto& element : data)
        Transfer(element, "data");
    }
  }
  // Keys may change when they are remapped, so associative containers are rebuilt.
  template <class Set>
  void TransferSTLStyleSet(Set& data) {
    RebuildRemapped(data);
  }
  template <class Map>
  void TransferSTLStyleMap(Map& data) {
    RebuildRemapped(data);
  }
  void SetVersion(int) {}
  void Align() {}
  void TransferTypeless(int32_t*, const char*, uint32_t) {}
  void TransferTypelessData(int32_t, void*) {}

 private:
  template <class Container>
  void RebuildRemapped(Container& data) {
    if constexpr (SerializeTraits<TransferElement<Container>>::kMayContainReferences) {
      Container remapped;
      for (const auto& entry : data) {
        TransferElement<Container> element(entry);
        Transfer(element, "data");
        remapped.insert(std::move(element));
      }
      data.swap(remapped);
    }
  }

  uint32_t m_Options;
  GenerateIDFunctor& m_Functor;
  DynamicArray<uint32_t> m_MetaFlags{kMemTempAlloc};
  bool m_WriteBack;
};
