#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Utilities/TempHashSet.h"

class Object;
class Transform;
struct Quaternionf;
struct Vector3f;
namespace Orvex {
class Component;
class GameObject;
}  // namespace Orvex

// Instantiation: a copy of an asset, or of a game object (or a component's game object) with its whole
// subtree. Every object of the set is written to a memory stream and read back into a fresh object of the
// same class; references into the set are then redirected to the copies, references to anything else are
// kept. The copies are runtime objects, named with "(Clone)" and woken together.

// One source and its copy.
struct ClonePair {
  int32_t source;
  int32_t copy;
};

// The sources of one instantiation and their copies, read in ascending source order, each source once.
// Lives for one call, in temporary memory. Pairs are appended as the hierarchy is walked (copies are made
// in walk order, so their sources seldom arrive sorted) and sorted once, when first read; a set of the
// sources answers membership meanwhile, so building the table costs O(n log n), not a shift per pair.
class TempRemapTable {
 public:
  TempRemapTable();

  void Reserve(size_t count) { m_Pairs.reserve(count); }
  // False (nothing changes) when the source is already in the table.
  bool Insert(int32_t source, int32_t copy);
  bool Contains(int32_t source) const;
  // The copy of the source, or 0 when it is not a source of the table.
  int32_t FindCopy(int32_t source) const;

  size_t size() const { return m_Pairs.size(); }
  const ClonePair* begin() const { return Sorted().begin(); }
  const ClonePair* end() const { return Sorted().end(); }

 private:
  const DynamicArray<ClonePair>& Sorted() const;

  mutable DynamicArray<ClonePair> m_Pairs;
  mutable bool m_Sorted = true;
  TempHashSet<int32_t> m_Sources;
};

// Redirects references to sources of the table to their copies; every other reference is kept.
class RemapFunctorTempRemapTable : public GenerateIDFunctor {
 public:
  explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
  int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

 private:
  const TempRemapTable& m_Table;
};

// The copy (named with "(Clone)" and woken), or null when nothing could be copied.
Object* Instantiate(Object& source);
// The same, placed at the world position and rotation before any copy wakes.
Object* InstantiateAt(Object& source, const Vector3f& position, const Quaternionf& rotation);

// Produces the copies, fills the table and copies the data; nothing wakes. Returns the source's copy.
Object* CloneObjectImpl(Object& source, TempRemapTable& table);
// Clears the copies' hide flags and wakes them (awake mode 4) through an awake-from-load queue.
void AwakeAndActivateClonedObjects(const TempRemapTable& table);
// A new object of the source's class with a new runtime ID; a script behaviour gets the source's script
// first. Null when the class cannot be produced (or the script destroyed the copy).
Object* ProduceClone(Object& source);
// Produces copies of the game object and its components and, when a transform is given, of the whole
// subtree below it, linked as the sources are; the copy of the top transform is a root. Returns that copy,
// or null without a transform.
Transform* CloneGameObjectHierarchy(Orvex::GameObject& gameObject, Transform* transform,
                                    TempRemapTable& table);

// The object when its class derives from GameObject (Component); null otherwise and for null.
Orvex::GameObject* CastToGameObject(Object* object);
Orvex::Component* CastToComponent(Object* object);
