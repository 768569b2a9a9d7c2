#pragma once

// Registration of managed classes. Include this in the .cpp files that hold reflect lists and
// registration lists; class headers need only Object.h (and ClassOf.h for value types).
//
//   // PlayerController.h
//   class PlayerController : public OrvexEngine::ScriptBehaviour {
//     ZEMRA_CLASS(PlayerController, OrvexEngine::ScriptBehaviour)
//    public:
//     float speed = 2.0f;
//     void Update();
//     zemra::Iterator Blink(float seconds);
//   };
//
//   // PlayerController.cpp
//   ZEMRA_REFLECT(PlayerController, "", "PlayerController") {
//     r.Field("speed", &PlayerController::speed);
//     r.Method("Update", &PlayerController::Update);
//     r.Method("Blink", &PlayerController::Blink);   // returns an IEnumerator: a coroutine
//   }
//
//   // the image's registration list, parents first
//   void RegisterGameClasses(zemra::Image& image) { image.Add<PlayerController>(); }

#include <atomic>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Attribute.h"
#include "Runtime/Scripting/Runtime/Boxing.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Delegate.h"
#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Runtime/Image.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace zemra {

namespace detail {

template <class T>
inline constexpr bool kIsInterface = std::is_base_of_v<Interface, T> && !std::is_base_of_v<Object, T>;

// Fields that hold one counted reference: Ref<T> and events (their delegate).
template <class M>
inline constexpr bool kIsRef = false;
template <class U>
inline constexpr bool kIsRef<Ref<U>> = true;
template <class S>
inline constexpr bool kIsRef<Event<S>> = true;

// The shapes of callables a reflect list registers: member functions and static (free) functions.
template <class F>
struct CallableTraits;
template <class R, class C, class... A>
struct MemberCallableTraits {
  using Return = R;
  using Class = C;
  using Arguments = std::tuple<A...>;
  static constexpr bool kStatic = false;
};
template <class R, class... A>
struct StaticCallableTraits {
  using Return = R;
  using Class = void;
  using Arguments = std::tuple<A...>;
  static constexpr bool kStatic = true;
};
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...)> : MemberCallableTraits<R, C, A...> {};
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...) const> : MemberCallableTraits<R, C, A...> {};
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...) noexcept> : MemberCallableTraits<R, C, A...> {};
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...) const noexcept> : MemberCallableTraits<R, C, A...> {};
template <class R, class... A>
struct CallableTraits<R (*)(A...)> : StaticCallableTraits<R, A...> {};
template <class R, class... A>
struct CallableTraits<R (*)(A...) noexcept> : StaticCallableTraits<R, A...> {};

// Raised by invoke thunks: a target or argument that does not fit the method.
[[noreturn]] void ThrowBadTarget(const MethodInfo& method, const Object* target);
[[noreturn]] void ThrowBadArgument(const MethodInfo& method, int32_t index, const Object* argument);
[[noreturn]] void ThrowArgumentKindMismatch(const MethodInfo& method, int32_t index,
                                            const InvokeArgument& argument);

// One argument as parameter type P wants it, after checking that its kind fits.
template <class P>
decltype(auto) ReadArgument(const MethodInfo& method, const InvokeArgument& argument, int32_t index) {
  using Traits = ManagedTypeTraits<P>;
  using Class = typename Traits::Class;
  if constexpr (kIsReferenceType<Class>) {
    if (argument.IsValue()) ThrowArgumentKindMismatch(method, index, argument);
    Object* object = static_cast<Object*>(argument.pointer);
    Class* value = As<Class>(object);
    if (object != nullptr && value == nullptr) ThrowBadArgument(method, index, object);
    return value;
  } else {
    static_assert(kIsValueType<Class>, "parameters are managed values, Ref<T> or borrowed T*");
    if (!argument.IsValue() || argument.valueClass != ClassOf<Class>())
      ThrowArgumentKindMismatch(method, index, argument);
    if (argument.pointer == nullptr) ThrowBadArgument(method, index, nullptr);
    if constexpr (Traits::kByRef) {
      return *static_cast<Class*>(argument.pointer);
    } else if constexpr (std::is_same_v<Class, bool>) {
      // A managed boolean arrives as a byte or a word; only zero is false.
      return *static_cast<const uint8_t*>(argument.pointer) != 0;
    } else {
      return *static_cast<const Class*>(argument.pointer);
    }
  }
}

template <class U>
U* PointerOf(const Ref<U>& value) {
  return value.Get();
}
template <class U>
U* PointerOf(U* value) {
  return value;
}

// Runs call and turns what it returns into the invoke result: null for void, objects as they are,
// values boxed, a coroutine as its enumerator.
template <class R, class Call>
Ref<Object> CallForResult(Call&& call) {
  using Decayed = std::remove_cvref_t<R>;
  if constexpr (std::is_void_v<R>) {
    call();
    return nullptr;
  } else if constexpr (std::is_same_v<Decayed, Iterator>) {
    const Iterator iterator = call();
    return iterator.GetObject();
  } else if constexpr (kIsReferenceType<typename ManagedTypeTraits<R>::Class>) {
    decltype(auto) result = call();
    return ToObject(PointerOf(result));
  } else {
    return Box<Decayed>(call());
  }
}

template <class F, size_t... I>
Ref<Object> InvokeWithIndices(const MethodInfo& method, Object* target, const InvokeArgument* arguments,
                              std::index_sequence<I...>) {
  using Traits = CallableTraits<F>;
  using Arguments = typename Traits::Arguments;
  F callable;
  std::memcpy(&callable, method.GetCallableBytes(), sizeof(F));
  if constexpr (Traits::kStatic) {
    return CallForResult<typename Traits::Return>([&]() -> decltype(auto) {
      return callable(ReadArgument<std::tuple_element_t<I, Arguments>>(method, arguments[I], int32_t(I))...);
    });
  } else {
    using C = typename Traits::Class;
    C* self = As<C>(target);
    if (self == nullptr) ThrowBadTarget(method, target);
    return CallForResult<typename Traits::Return>([&]() -> decltype(auto) {
      return (self->*callable)(
          ReadArgument<std::tuple_element_t<I, Arguments>>(method, arguments[I], int32_t(I))...);
    });
  }
}

template <class F>
Ref<Object> InvokeCallable(const MethodInfo& method, Object* target, const InvokeArgument* arguments) {
  constexpr size_t kCount = std::tuple_size_v<typename CallableTraits<F>::Arguments>;
  return InvokeWithIndices<F>(method, target, arguments, std::make_index_sequence<kCount>{});
}

// Prepared calls (MethodInfo::InvokePrepared): the target's class was checked by whoever cached the method.
// Interface methods keep the checked thunk, which finds the interface in the object.
template <class F>
constexpr bool IsPreparable() {
  using Traits = CallableTraits<F>;
  if constexpr (Traits::kStatic) {
    return false;
  } else {
    return std::is_base_of_v<Object, typename Traits::Class> &&
           std::tuple_size_v<typename Traits::Arguments> == 0 && std::is_void_v<typename Traits::Return>;
  }
}
template <class F>
inline constexpr bool kIsPreparable = IsPreparable<F>();

// A member known only at run time: read from the method.
template <class F>
void CallPrepared(const MethodInfo& method, Object* target) {
  F callable;
  std::memcpy(&callable, method.GetCallableBytes(), sizeof(F));
  (static_cast<typename CallableTraits<F>::Class*>(target)->*callable)();
}

// A member known when the class registers (ZEMRA_METHOD): the compiler calls it directly, or inlines it
// here, so a prepared call costs one indirect call, as a virtual call does.
template <auto kMember>
void CallPreparedMember(const MethodInfo&, Object* target) {
  (static_cast<typename CallableTraits<decltype(kMember)>::Class*>(target)->*kMember)();
}

// Anything else keeps the checked thunk and drops its result.
inline void CallThroughThunk(const MethodInfo& method, Object* target) {
  method.Invoke(target, nullptr);
}

template <class F>
MethodInfo::PreparedThunk PreparedThunkOf() {
  if constexpr (kIsPreparable<F>) {
    return &CallPrepared<F>;
  } else {
    return &CallThroughThunk;
  }
}

template <auto kMember>
MethodInfo::PreparedThunk PreparedThunkOfMember() {
  if constexpr (kIsPreparable<decltype(kMember)>) {
    return &CallPreparedMember<kMember>;
  } else {
    return PreparedThunkOf<decltype(kMember)>();
  }
}

template <class Tuple>
struct ParameterResolvers;
template <class... A>
struct ParameterResolvers<std::tuple<A...>> {
  static std::vector<TypeResolver> Get() { return {&TypeOf<A>...}; }
};

template <class F>
MethodInfo::Signature SignatureOf() {
  using Traits = CallableTraits<F>;
  using R = typename Traits::Return;
  MethodInfo::Signature signature;
  signature.parameters = ParameterResolvers<typename Traits::Arguments>::Get();
  signature.returnType = &TypeOf<R>;
  signature.isStatic = Traits::kStatic;
  if constexpr (!std::is_void_v<R>) {
    signature.returnsEnumerator = std::is_same_v<typename ManagedTypeTraits<R>::Class, IEnumerator>;
  }
  return signature;
}

// Field accessors made from member pointers.
template <class T, class M>
void* MemberFieldAddress(const FieldInfo& field, void* owner) {
  M T::*member;
  std::memcpy(&member, field.GetMemberBytes(), sizeof(member));
  return &(static_cast<T*>(owner)->*member);
}
template <class V>
void* StaticFieldAddress(const FieldInfo& field, void*) {
  V* variable;
  std::memcpy(&variable, field.GetMemberBytes(), sizeof(variable));
  return const_cast<std::remove_cv_t<V>*>(variable);
}
template <class T>
void* OwnerFromObject(Object* object) {
  return As<T>(object);
}
template <class M>
Object* GetReferenceSlot(const void* slot) {
  return ToObject(static_cast<const M*>(slot)->Get());
}
template <class M>
bool SetReferenceSlot(void* slot, Object* value) {
  using U = typename ManagedTypeTraits<M>::Class;
  U* typed = As<U>(value);
  if (value != nullptr && typed == nullptr) return false;
  *static_cast<M*>(slot) = typed;
  return true;
}

template <class M>
FieldInfo::Accessor StoredValueAccessor() {
  using Stored = std::remove_cv_t<M>;
  static_assert(kIsValueType<Stored> || kIsRef<Stored>, "fields hold managed values, Ref<T> or events");
  FieldInfo::Accessor accessor;
  accessor.storedType = &typeid(Stored);
  if constexpr (kIsRef<Stored>) {
    accessor.getObject = &GetReferenceSlot<Stored>;
    accessor.setObject = &SetReferenceSlot<Stored>;
  }
  return accessor;
}

template <class A, class... Args>
Ref<Object> MakeAttribute(Args&&... args) {
  static_assert(std::is_base_of_v<Attribute, A>, "attributes derive from zemra::Attribute");
  return MakeRef<A>(std::forward<Args>(args)...);
}

}  // namespace detail

// Adds attributes to a field or method just registered: r.Field(...).Attribute<SerializeField>().
template <class Info>
class MemberBuilder {
 public:
  explicit MemberBuilder(Info& info) : m_Info(info) {}
  template <class A, class... Args>
  MemberBuilder& Attribute(Args&&... args) {
    m_Info.EditAttributeList().Add(detail::MakeAttribute<A>(std::forward<Args>(args)...));
    return *this;
  }

 private:
  Info& m_Info;
};
using FieldBuilder = MemberBuilder<FieldInfo>;
using MethodBuilder = MemberBuilder<MethodInfo>;

// What a reflect list (ZEMRA_REFLECT) is given: declare the class's own fields and methods in declaration
// order (the field order is the serialized layout), its interfaces and its attributes.
template <class T>
class ClassBuilder {
 public:
  using Reflected = T;

  explicit ClassBuilder(ClassInfo& klass) : m_Class(klass) {}

  // An instance field: public unless attributes say otherwise (kFieldPrivate, kFieldNotSerialized ...).
  template <class M, class C>
  FieldBuilder Field(const char* name, M C::*member, uint32_t attributes = kFieldPublic) {
    static_assert(std::is_same_v<C, T>, "register a field in the reflect list of the class that declares it");
    FieldInfo::Accessor accessor = detail::StoredValueAccessor<M>();
    accessor.address = &detail::MemberFieldAddress<T, M>;
    if constexpr (kIsReferenceType<T>) accessor.ownerFromObject = &detail::OwnerFromObject<T>;
    return AddField(name, &TypeOf<std::remove_cv_t<M>>, attributes, accessor, &member, sizeof(member));
  }
  // A static field (a static member or any variable with static storage).
  template <class V>
  FieldBuilder Field(const char* name, V* variable, uint32_t attributes = kFieldPublic) {
    FieldInfo::Accessor accessor = detail::StoredValueAccessor<V>();
    accessor.address = &detail::StaticFieldAddress<V>;
    return AddField(name, &TypeOf<std::remove_cv_t<V>>, attributes | kFieldStatic, accessor, &variable,
                    sizeof(variable));
  }

  // A member function of T (instance method) or a free or static member function (static method). A method
  // returning zemra::Iterator or Ref<IEnumerator> is a coroutine. Overloads may repeat a name; lookups find
  // the first registered.
  template <class F>
  MethodBuilder Method(const char* name, F callable) {
    return AddMethod(name, callable, detail::PreparedThunkOf<F>());
  }
  // The same for a member named at compile time (ZEMRA_METHOD): its prepared calls are direct.
  template <auto kMember>
  MethodBuilder Method(const char* name) {
    return AddMethod(name, kMember, detail::PreparedThunkOfMember<kMember>());
  }

  template <class I>
  ClassBuilder& Implements() {
    static_assert(detail::kIsInterface<I> && std::is_base_of_v<I, T>, "T must derive from the interface I");
    const ClassInfo* interfaceClass = ClassOf<I>();
    ORVEX_ASSERT(interfaceClass != nullptr && "register an interface before the classes that implement it");
    detail::ClassRegistrar::AddInterface(m_Class, interfaceClass);
    return *this;
  }

  template <class A, class... Args>
  ClassBuilder& Attribute(Args&&... args) {
    detail::ClassRegistrar::AddAttribute(m_Class, detail::MakeAttribute<A>(std::forward<Args>(args)...));
    return *this;
  }

  // Marks the class [Serializable] (nested classes and structs in script fields need it).
  ClassBuilder& Serializable() {
    detail::ClassRegistrar::AddTypeAttributes(m_Class, kTypeSerializable);
    return *this;
  }

 private:
  template <class F>
  MethodBuilder AddMethod(const char* name, F callable, MethodInfo::PreparedThunk preparedThunk) {
    using Traits = detail::CallableTraits<F>;
    if constexpr (!Traits::kStatic) {
      static_assert(std::is_same_v<typename Traits::Class, T>,
                    "register a method in the reflect list of the class that declares it");
      static_assert(!kIsValueType<T>, "value types register static methods only");
    }
    auto* method = ORVEX_NEW(MethodInfo, kMemScriptRuntime, name, &m_Class, detail::SignatureOf<F>(),
                             &detail::InvokeCallable<F>, preparedThunk, &callable, sizeof(F));
    detail::ClassRegistrar::AddMethod(m_Class, method);
    detail::RegisterMethodCode(detail::CodeAddressOf(callable), method);
    return MethodBuilder(*method);
  }

  FieldBuilder AddField(const char* name, TypeResolver type, uint32_t attributes,
                        const FieldInfo::Accessor& accessor, const void* member, size_t memberSize) {
    auto* field = ORVEX_NEW(FieldInfo, kMemScriptRuntime, name, &m_Class, type, attributes, accessor, member,
                            memberSize);
    detail::ClassRegistrar::AddField(m_Class, field);
    return FieldBuilder(*field);
  }

  ClassInfo& m_Class;
};

namespace detail {

template <class T>
std::atomic<const ClassInfo*>& SlotOf() {
  if constexpr (kIsValueType<T>) {
    return ValueTypeTraits<T>::Slot();
  } else {
    return T::ZemraClassSlot();
  }
}

// What every reference class is described with; Image::Add and the classes made on demand start here.
template <class T>
ClassDescription DescribeReferenceClass(Image* image, ClassNames names, const ClassInfo* parent) {
  ClassDescription description;
  description.image = image;
  description.names = names;
  description.parent = parent;
  description.valueSize = static_cast<int32_t>(sizeof(void*));
  if constexpr (kIsInterface<T>) {
    description.typeAttributes = kTypePublic | kTypeInterface | kTypeAbstract;
  } else {
    description.instanceSize = static_cast<int32_t>(sizeof(T));
    if constexpr (std::is_abstract_v<T>) description.typeAttributes |= kTypeAbstract;
    if constexpr (std::is_final_v<T>) description.typeAttributes |= kTypeSealed;
    if constexpr (std::is_same_v<T, Object>) description.typeCode = TypeKind::kObject;
    if constexpr (std::is_same_v<T, String>) description.typeCode = TypeKind::kString;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      description.factory = []() -> Ref<Object> { return Ref<Object>(new T()); };
  }
  description.arrays[0] = &Array<T, 1>::Create;
  description.arrays[1] = &Array<T, 2>::Create;
  return description;
}

template <class V>
ClassDescription DescribeValueType(Image* image) {
  static_assert(std::is_default_constructible_v<V> && std::is_copy_constructible_v<V>,
                "value types are default- and copy-constructible");
  ClassDescription description;
  description.image = image;
  description.names = ValueTypeTraits<V>::Names();
  description.isValueType = true;
  description.typeCode = ValueTypeCode<V>();
  description.typeAttributes = kTypePublic | kTypeSealed;
  description.instanceSize = static_cast<int32_t>(sizeof(V));
  description.valueSize = static_cast<int32_t>(sizeof(V));
  description.factory = []() -> Ref<Object> { return Box(V{}); };
  description.arrays[0] = &Array<V, 1>::Create;
  description.arrays[1] = &Array<V, 2>::Create;
  if constexpr (std::is_enum_v<V>) {
    description.isEnum = true;
    description.parent = ClassOf<Enum>();
    description.elementClass = ClassOf<std::underlying_type_t<V>>();
    ORVEX_ASSERT(description.elementClass != nullptr &&
                 "an enumeration's underlying type must be registered");
  } else {
    description.parent = ClassOf<ValueType>();
  }
  return description;
}

template <class T>
ClassDescription Describe(Image* image) {
  if constexpr (kIsValueType<T>) {
    return DescribeValueType<T>(image);
  } else {
    static_assert(std::is_same_v<typename T::ThisClass, T>, "this class lacks ZEMRA_CLASS / ZEMRA_INTERFACE");
    if constexpr (std::is_base_of_v<Exception, T>) {
      static_assert(std::is_same_v<decltype(&T::Clone), Ref<Exception> (T::*)() const>,
                    "exception classes use ZEMRA_EXCEPTION or ZEMRA_EXCEPTION_METHODS");
    }
    const ClassInfo* parent = nullptr;
    if constexpr (!kIsInterface<T> && !std::is_same_v<T, Object>) {
      using Super = typename T::Super;
      static_assert(std::is_base_of_v<Super, T> && !std::is_same_v<Super, T>,
                    "ZEMRA_CLASS names a base class of T as its parent");
      parent = ClassOf<Super>();
      ORVEX_ASSERT(parent != nullptr && "register the parent class before its subclasses");
    }
    return DescribeReferenceClass<T>(image, T::ZemraNames(), parent);
  }
}

// The methods the engine calls on a script by name: its life-cycle methods and the engine's messages. A class
// that declares one of them must register it, or the engine would never call it.
#define ZEMRA_ENGINE_MESSAGE_METHODS(X)                                                                      \
  X(Awake)                                                                                                   \
  X(Start)                                                                                                   \
  X(Main) X(Update) X(LateUpdate) X(FixedUpdate) X(OnEnable) X(OnDisable) X(OnDestroy) X(OnGUI)              \
      X(OnRenderObject) X(OnRenderImage) X(OnAudioFilterRead) X(OnDidApplyAnimationProperties)               \
          X(OnAnimatorIK) X(OnAnimatorMove) X(OnApplicationFocus) X(OnApplicationPause) X(OnApplicationQuit) \
              X(OnBecameInvisible) X(OnBecameVisible) X(OnBeforeTransformParentChanged)                      \
                  X(OnCanvasGroupChanged) X(OnCollisionEnter) X(OnCollisionEnter2D) X(OnCollisionExit)       \
                      X(OnCollisionExit2D) X(OnCollisionStay) X(OnCollisionStay2D)                           \
                          X(OnControllerColliderHit) X(OnJointBreak) X(OnLevelWasLoaded)                     \
                              X(OnParticleCollision) X(OnPostRender) X(OnPreCull) X(OnPreRender)             \
                                  X(OnRectTransformDimensionsChange) X(OnTransformChildrenChanged)           \
                                      X(OnTransformParentChanged) X(OnTriggerEnter) X(OnTriggerEnter2D)      \
                                          X(OnTriggerExit) X(OnTriggerExit2D) X(OnTriggerStay)               \
                                              X(OnTriggerStay2D) X(OnWillRenderObject)

// Whether T itself (not a base) declares a member function of that name: &T::name then names a member of T.
#define ZEMRA_DETAIL_DECLARES(name)                                             \
  template <class T>                                                            \
  constexpr bool Declares##name() {                                             \
    if constexpr (requires { &T::name; }) {                                     \
      return std::is_same_v<typename MemberOwner<decltype(&T::name)>::Type, T>; \
    } else {                                                                    \
      return false;                                                             \
    }                                                                           \
  }
template <class M>
struct MemberOwner {
  using Type = void;
};
template <class M, class C>
struct MemberOwner<M C::*> {
  using Type = C;
};
ZEMRA_ENGINE_MESSAGE_METHODS(ZEMRA_DETAIL_DECLARES)
#undef ZEMRA_DETAIL_DECLARES

void ReportUnregisteredMessageMethod(const ClassInfo& klass, const char* method);

// Reports every engine message method T declares that its reflect list left out.
template <class T>
void CheckMessageMethodsRegistered(const ClassInfo& klass) {
  if constexpr (!kIsValueType<T>) {
#define ZEMRA_DETAIL_CHECK(name) \
  if constexpr (Declares##name<T>()) ReportUnregisteredMessageMethod(klass, #name);
    ZEMRA_ENGINE_MESSAGE_METHODS(ZEMRA_DETAIL_CHECK)
#undef ZEMRA_DETAIL_CHECK
  }
}

template <class T>
void RunReflectList(ClassInfo& klass) {
  ClassBuilder<T> builder(klass);
  if constexpr (kIsValueType<T>) {
    ValueTypeTraits<T>::Reflect(builder);
  } else {
    T::ZemraReflect(builder);
  }
}

}  // namespace detail

template <class T>
const ClassInfo& Image::Add() {
  std::atomic<const ClassInfo*>& slot = detail::SlotOf<T>();
  ORVEX_ASSERT(slot.load(std::memory_order_acquire) == nullptr && "a class is registered once");
  ClassInfo* klass = detail::ClassRegistrar::Create(detail::Describe<T>(this));
  detail::RunReflectList<T>(*klass);
  detail::CheckMessageMethodsRegistered<T>(*klass);
  detail::ClassRegistrar::Publish(*klass, slot);
  return *klass;
}

}  // namespace zemra

// In the class's .cpp: ZEMRA_REFLECT(PlayerController, "Game", "PlayerController") { r.Field(...); ... }
#define ZEMRA_REFLECT(Class, Namespace, Name) \
  ::zemra::ClassNames Class::ZemraNames() {   \
    return {Namespace, Name};                 \
  }                                           \
  void Class::ZemraReflect([[maybe_unused]] ::zemra::ClassBuilder<Class>& r)

// Inside a reflect list: a member registered under its own name, written once. Extra field arguments (the
// attribute bits) follow the member: ZEMRA_FIELD(playerName, zemra::kFieldPrivate).
#define ZEMRA_FIELD(member, ...) \
  r.Field(#member, &::std::remove_reference_t<decltype(r)>::Reflected::member __VA_OPT__(, ) __VA_ARGS__)
#define ZEMRA_METHOD(member) \
  r.template Method<&::std::remove_reference_t<decltype(r)>::Reflected::member>(#member)

// For a value type declared with ZEMRA_VALUE_TYPE: ZEMRA_REFLECT_VALUE(Vector3, "OrvexEngine", "Vector3")
// {...}
#define ZEMRA_REFLECT_VALUE(Type, Namespace, Name)            \
  ::zemra::ClassNames zemra::ValueTypeTraits<Type>::Names() { \
    return {Namespace, Name};                                 \
  }                                                           \
  void zemra::ValueTypeTraits<Type>::Reflect([[maybe_unused]] ::zemra::ClassBuilder<Type>& r)
