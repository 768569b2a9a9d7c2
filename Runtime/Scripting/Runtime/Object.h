#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The root of every managed object (System.Object) and the registration macros every managed class uses.
//
// Managed objects live on the heap and are shared through intrusive, atomic reference counts: Ref<T> owns,
// a plain T* parameter borrows, WeakRef<T> breaks a cycle (Ref.h). The last release destroys the object
// before it returns, so destruction order is deterministic and testable. An object whose last reference
// goes inside another object's destructor dies right after that destructor, not within it: a chain of any
// length unwinds in a loop, never in nested destructors.
namespace zemra {

class ClassInfo;
class Object;
template <class T>
class ClassBuilder;

// The namespace and name a class is registered under ("System", "String").
struct ClassNames {
  const char* nameSpace;
  const char* name;
};

namespace detail {
class WeakBlock;
class HeapRegistry;
[[noreturn]] void FailReferenceToUnmanagedObject(const void* object);

// A member that makes the class holding it non-copyable without suppressing its default constructor.
struct NonCopyable {
  NonCopyable() = default;
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;
};
}  // namespace detail

// Told about each managed reference an object holds (Object::VisitReferences). Each call stands for one
// counted reference: the collector relies on that.
class ReferenceVisitor {
 public:
  virtual void Visit(Object* referenced) = 0;

 protected:
  ~ReferenceVisitor() = default;
};

class Object {
 public:
  using ThisClass = Object;

  // An object made by new joins the managed heap (only those may be owned by a Ref); one made anywhere else
  // (the stack, a thrown exception) never does.
  Object() noexcept;
  // A copy is a new object: it starts unowned and without weak references, whatever the source had. Only
  // exceptions, which C++ throws by value, are copyable; ZEMRA_CLASS makes every other class non-copyable.
  Object(const Object&) noexcept : Object() {}
  Object& operator=(const Object&) noexcept { return *this; }
  virtual ~Object();

  // The registered class of the object's dynamic type; null while that class is not registered.
  virtual const ClassInfo* GetClass() const;
  // The object behind an interface pointer (interfaces reach their object through this).
  virtual Object* AsObject() { return this; }

  // Retaining an object that is not on the managed heap is a programmer error: its last release would free
  // memory the heap never gave out.
  void Retain() const noexcept {
    if (!m_OnManagedHeap) detail::FailReferenceToUnmanagedObject(this);
    m_RefCount.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() const noexcept;
  int32_t GetRefCount() const noexcept { return m_RefCount.load(std::memory_order_relaxed); }
  bool IsOnManagedHeap() const noexcept { return m_OnManagedHeap; }

  // Reports the managed references this object holds besides its registered Ref fields (array elements,
  // delegate targets, coroutine frames). The collector and the reference walk follow both.
  virtual void VisitReferences(ReferenceVisitor& visitor) const;
  // Lets go of every reference VisitReferences reports: how the collector breaks a cycle of garbage.
  virtual void DropReferences() {}

  static std::atomic<const ClassInfo*>& ZemraClassSlot();
  static const ClassInfo* StaticClass() { return ZemraClassSlot().load(std::memory_order_acquire); }
  static ClassNames ZemraNames();
  static void ZemraReflect(ClassBuilder<Object>& r);

  // Managed objects carry the script runtime's memory label.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* memory) noexcept;
  static void operator delete(void*, void*) noexcept {}
  // Memory for one managed object of size bytes (more than the class's size when data follows the object):
  // construct the object in it with placement new, on this thread, before allocating the next object.
  static void* AllocateManaged(std::size_t size);

 private:
  friend class detail::WeakBlock;
  friend class detail::HeapRegistry;
  bool TryRetain() const noexcept;
  detail::WeakBlock* AcquireWeakBlock() const;
  void Destroy() const noexcept;
  static void DestroyQueued() noexcept;

  mutable std::atomic<int32_t> m_RefCount{0};
  // Created on the first weak reference; detached (target cleared) when the object dies.
  mutable std::atomic<detail::WeakBlock*> m_WeakBlock{nullptr};
  // Links in the registry of live heap objects, which the collector and the reference walk enumerate.
  Object* m_HeapPrevious = nullptr;
  Object* m_HeapNext = nullptr;
  // The next object waiting in the calling thread's destruction queue (Object::Destroy).
  mutable const Object* m_NextToDestroy = nullptr;
  // The collector's working count during a collection; outside one, "no candidate".
  mutable int32_t m_CollectorCount = INT32_MIN;
  bool m_OnManagedHeap = false;
};

// Base of every managed interface. A class implementing interfaces derives from its Object base first
// and from the interfaces after it; ZEMRA_CLASS supplies the AsObject that every interface needs.
class Interface {
 public:
  virtual Object* AsObject() = 0;

 protected:
  Interface() = default;
  Interface(const Interface&) = default;
  Interface& operator=(const Interface&) = default;
  ~Interface() = default;
};

}  // namespace zemra

// Shared part of the class and interface macros: the class's registration slot, its names and reflect list.
#define ZEMRA_DETAIL_CLASS_STATICS(Class)                           \
 public:                                                            \
  using ThisClass = Class;                                          \
  static std::atomic<const ::zemra::ClassInfo*>& ZemraClassSlot() { \
    static std::atomic<const ::zemra::ClassInfo*> slot{nullptr};    \
    return slot;                                                    \
  }                                                                 \
  static const ::zemra::ClassInfo* StaticClass() {                  \
    return ZemraClassSlot().load(std::memory_order_acquire);        \
  }                                                                 \
  static ::zemra::ClassNames ZemraNames();                          \
  static void ZemraReflect(::zemra::ClassBuilder<Class>& r);

// Shared part of ZEMRA_CLASS and the exception macros.
#define ZEMRA_DETAIL_CLASS_BODY(Class, Parent)          \
  ZEMRA_DETAIL_CLASS_STATICS(Class)                     \
  using Super = Parent;                                 \
  const ::zemra::ClassInfo* GetClass() const override { \
    return StaticClass();                               \
  }                                                     \
  ::zemra::Object* AsObject() override {                \
    return this;                                        \
  }                                                     \
                                                        \
 private:

// In the body of every managed class: ZEMRA_CLASS(PlayerController, OrvexEngine::ScriptBehaviour).
// Pair it with one ZEMRA_REFLECT in the class's .cpp (Reflect.h). Leaves the access at private. The class
// is not copyable: managed objects live on the heap and are shared by reference.
#define ZEMRA_CLASS(Class, Parent)                                                     \
  ZEMRA_DETAIL_CLASS_BODY(Class, Parent)                                               \
  [[no_unique_address, maybe_unused]] ::zemra::detail::NonCopyable m_ZemraNonCopyable; \
                                                                                       \
 private:

// In the body of every managed interface, which derives virtually from zemra::Interface:
//   class IFoo : public virtual zemra::Interface { ZEMRA_INTERFACE(IFoo) ... };
#define ZEMRA_INTERFACE(Class)      \
  ZEMRA_DETAIL_CLASS_STATICS(Class) \
                                    \
 private:
