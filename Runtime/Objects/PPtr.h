#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/Object.h"

class BinaryWriteTransfer;
class BinaryReadTransfer;

namespace ObjectReferenceTransfer {
// The binary form of a reference: (file ID, path ID) through the persistent manager when the transfer has
// kPersistentReferences, else (instance ID, 0).
void Write(BinaryWriteTransfer& transfer, int32_t instanceID);
int32_t Read(BinaryReadTransfer& transfer);

// The object behind an ID when it is of class T or derived; an object of another class counts as absent.
template <class T>
T* ResolveAs(int32_t instanceID) {
  Object* object = InstanceIDToObject(instanceID);
  if constexpr (T::kClassID == 0) {
    return object;
  } else {
    return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), T::kClassID)
               ? static_cast<T*>(object)
               : nullptr;
  }
}
}  // namespace ObjectReferenceTransfer

// A persistent reference to an engine object by instance ID, resolved on every use (loading the object
// when it lives in a serialized file and is not in memory). A destroyed object resolves to null.
template <class T>
class PPtr {
 public:
  PPtr() = default;
  PPtr(const T* object)
      : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}  // implicit, like a pointer
  static PPtr FromInstanceID(int32_t instanceID) {
    PPtr reference;
    reference.m_InstanceID = instanceID;
    return reference;
  }

  int32_t GetInstanceID() const { return m_InstanceID; }
  void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
  bool IsNull() const { return Get() == nullptr; }

  T* Get() const { return ObjectReferenceTransfer::ResolveAs<T>(m_InstanceID); }
  operator T*() const { return Get(); }  // references read like pointers
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
  bool operator<(const PPtr& other) const { return m_InstanceID < other.m_InstanceID; }

 private:
  int32_t m_InstanceID = 0;
};

// The in-memory form of a reference between objects: an object pointer (bit 0 clear), or an instance ID
// with bit 0 set that becomes the pointer the first time it is followed. Links that are followed often
// (a component's game object, a transform's parent and children) cost a lookup only once.
template <class T>
class TaggedPtr {
 public:
  TaggedPtr() = default;
  TaggedPtr(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}  // implicit, like a pointer

  int32_t GetInstanceID() const {
    if (m_Word == 0 || (m_Word & 1u) != 0)
      return static_cast<int32_t>(static_cast<intptr_t>(m_Word & ~uintptr_t(1)));
    // NOLINTNEXTLINE(performance-no-int-to-ptr): with bit 0 clear the word is a pointer
    return reinterpret_cast<const T*>(m_Word)->GetInstanceID();
  }
  // Stores the ID form; it is resolved on the next dereference.
  void SetInstanceID(int32_t instanceID) {
    m_Word = instanceID == 0 ? 0 : static_cast<uintptr_t>(static_cast<intptr_t>(instanceID)) | 1u;
  }
  bool IsResolved() const { return (m_Word & 1u) == 0; }

  T* Get() {
    if ((m_Word & 1u) != 0)
      m_Word = reinterpret_cast<uintptr_t>(ObjectReferenceTransfer::ResolveAs<T>(GetInstanceID()));
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a resolved word holds a pointer
    return reinterpret_cast<T*>(m_Word);
  }
  operator T*() { return Get(); }  // references read like pointers
  T* operator->() { return Get(); }
  T& operator*() { return *Get(); }

 private:
  uintptr_t m_Word = 0;
};

// The class name a reference's type tree names. Classes written in a library above the object model, whose
// references the object model's own classes hold, specialise it beside their forward declaration.
template <class T>
struct ReferencedClassName {
  static const char* Get() { return T::GetClassStringStatic(); }
};

// Both reference forms share one binary form and one type-tree description: "PPtr<ClassName>" holding
// "m_FileID" and "m_PathID".
template <class Reference, class T>
struct ObjectReferenceSerializeTraits {
  static const char* GetTypeString() {
    static const std::string name = std::string("PPtr<") + ReferencedClassName<T>::Get() + ">";
    return name.c_str();
  }
  static constexpr bool kIsBasicType = false;
  static constexpr bool kIsObjectReference = true;
  static constexpr bool kMayContainReferences = true;
  static constexpr size_t kMinimumBinarySize = 2 * sizeof(int32_t);

  template <class TransferFunction>
  static void Transfer(Reference& data, TransferFunction& transfer) {
    if constexpr (TransferFunction::IsDescribing()) {
      int32_t fileID = 0;
      int32_t pathID = 0;
      // Both words are hidden from inspectors (meta flag 0x1).
      transfer.Transfer(fileID, "m_FileID", 0x1);
      transfer.Transfer(pathID, "m_PathID", 0x1);
    } else if constexpr (TransferFunction::IsWriting()) {
      ObjectReferenceTransfer::Write(transfer, data.GetInstanceID());
    } else if constexpr (TransferFunction::IsReading()) {
      data.SetInstanceID(ObjectReferenceTransfer::Read(transfer));
    }
  }
};

template <class T>
struct SerializeTraits<PPtr<T>> : ObjectReferenceSerializeTraits<PPtr<T>, T> {};
template <class T>
struct SerializeTraits<TaggedPtr<T>> : ObjectReferenceSerializeTraits<TaggedPtr<T>, T> {};
