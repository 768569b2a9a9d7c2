#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The root of every managed object (System.Object) and the registration macros every managed class uses.
//
// Managed objects live on the heap and are shared through intrusive, atomic reference counts: Ref<T> owns,
// a plain T* parameter borrows, WeakRef<T> breaks a cycle (Ref.h). The last release destroys the object at
// once, so destruction order is deterministic and testable.
namespace zemra {

class ClassInfo;
template <class T>
class ClassBuilder;

// The namespace and name a class is registered under ("System", "String").
struct ClassNames {
  const char* nameSpace;
  const char* name;
};

namespace detail {
class WeakBlock;
}

class Object {
 public:
  using ThisClass = Object;

  Object() noexcept = default;
  // A copy is a new object: it starts unowned and without weak references, whatever the source had.
  Object(const Object&) noexcept {}
  Object& operator=(const Object&) noexcept { return *this; }
  virtual ~Object();

  // The registered class of the object's dynamic type; null while that class is not registered.
  virtual const ClassInfo* GetClass() const;
  // The object behind an interface pointer (interfaces reach their object through this).
  virtual Object* AsObject() { return this; }

  void Retain() const noexcept { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept;
  int32_t GetRefCount() const noexcept { return m_RefCount.load(std::memory_order_relaxed); }

  static std::atomic<const ClassInfo*>& ZemraClassSlot();
  static const ClassInfo* StaticClass() { return ZemraClassSlot().load(std::memory_order_acquire); }
  static ClassNames ZemraNames();
  static void ZemraReflect(ClassBuilder<Object>& r);

  // Managed objects carry the script runtime's memory label.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* memory) noexcept;
  static void operator delete(void*, void*) noexcept {}

 private:
  friend class detail::WeakBlock;
  bool TryRetain() const noexcept;
  detail::WeakBlock* AcquireWeakBlock() const;
  void Destroy() const noexcept;

  mutable std::atomic<int32_t> m_RefCount{0};
  // Created on the first weak reference; detached (target cleared) when the object dies.
  mutable std::atomic<detail::WeakBlock*> m_WeakBlock{nullptr};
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

// In the body of every managed class: ZEMRA_CLASS(PlayerController, OrvexEngine::ScriptBehaviour).
// Pair it with one ZEMRA_REFLECT in the class's .cpp (Reflect.h). Leaves the access at private.
#define ZEMRA_CLASS(Class, Parent)                      \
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

// In the body of every managed interface, which derives virtually from zemra::Interface:
//   class IFoo : public virtual zemra::Interface { ZEMRA_INTERFACE(IFoo) ... };
#define ZEMRA_INTERFACE(Class)      \
  ZEMRA_DETAIL_CLASS_STATICS(Class) \
                                    \
 private:
