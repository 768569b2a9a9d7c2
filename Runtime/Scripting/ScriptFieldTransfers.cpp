// What the commands of script fields do in each transfer kind: write a value, read it into the managed
// instance, pass a reference through the remap functor, or describe it in the type tree. Values travel
// through the engine's own value types, so a script field is stored exactly as an engine field of that type.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Scripting/Internal/ScriptFieldCommandBuilder.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"

namespace {

using Kind = ScriptValueKind;

// The stored form of a LayerMask: its 32-bit mask.
struct ScriptLayerMask {
  uint32_t m_Bits;
  static const char* GetTypeString() { return "BitField"; }
  static constexpr size_t kMinimumBinarySize = 4;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.SetVersion(2);
    transfer.Transfer(m_Bits, "m_Bits", 0x400001);
  }
};

// The engine type a value kind travels as (void: a kind with its own transfer).
template <Kind K>
struct EngineValue {
  using Type = void;
};
#define ORVEX_ENGINE_VALUE(kind, type) \
  template <>                          \
  struct EngineValue<Kind::kind> {     \
    using Type = type;                 \
  };
ORVEX_ENGINE_VALUE(kBool, uint8_t)
ORVEX_ENGINE_VALUE(kUInt8, uint8_t)
ORVEX_ENGINE_VALUE(kSInt8, int8_t)
ORVEX_ENGINE_VALUE(kSInt16, int16_t)
ORVEX_ENGINE_VALUE(kUInt16, uint16_t)
ORVEX_ENGINE_VALUE(kInt32, int32_t)
ORVEX_ENGINE_VALUE(kUInt32, uint32_t)
ORVEX_ENGINE_VALUE(kInt64, int64_t)
ORVEX_ENGINE_VALUE(kUInt64, uint64_t)
ORVEX_ENGINE_VALUE(kFloat, float)
ORVEX_ENGINE_VALUE(kDouble, double)
ORVEX_ENGINE_VALUE(kVector2, Vector2f)
ORVEX_ENGINE_VALUE(kVector3, Vector3f)
ORVEX_ENGINE_VALUE(kVector4, Vector4f)
ORVEX_ENGINE_VALUE(kRect, Rectf)
ORVEX_ENGINE_VALUE(kQuaternion, Quaternionf)
ORVEX_ENGINE_VALUE(kMatrix4x4, Matrix4x4f)
ORVEX_ENGINE_VALUE(kBounds, AABB)
ORVEX_ENGINE_VALUE(kColor, ColorRGBAf)
ORVEX_ENGINE_VALUE(kColor32, ColorRGBA32)
ORVEX_ENGINE_VALUE(kLayerMask, ScriptLayerMask)
#undef ORVEX_ENGINE_VALUE

template <Kind K>
using EngineValueType = typename EngineValue<K>::Type;

// Kinds whose managed object only wraps a native engine value (its first field holds the address).
template <Kind K>
struct NativeObjectValue {
  using Type = void;
};
template <>
struct NativeObjectValue<Kind::kAnimationCurve> {
  using Type = AnimationCurve;
};
template <>
struct NativeObjectValue<Kind::kGradient> {
  using Type = Gradient;
};

template <Kind K>
using NativeObjectType = typename NativeObjectValue<K>::Type;

template <Kind K>
constexpr bool kIsNativeObjectValue = !std::is_void_v<NativeObjectType<K>>;

template <Kind K>
constexpr bool kIsPlainValue = !std::is_void_v<EngineValueType<K>>;

// 1- and 2-byte values are padded to 4 after them, alone and as array elements.
template <Kind K>
constexpr bool kIsSmallValue =
    K == Kind::kBool || K == Kind::kUInt8 || K == Kind::kSInt8 || K == Kind::kSInt16 || K == Kind::kUInt16;

template <class TransferFunction>
TransferFunction& TransferOf(const SerializationCommandContext& context) {
  return *static_cast<TransferFunction*>(context.transfer);
}

// The field's storage in the context's data; null without data.
void* FieldStorage(const SerializationCommand& command, const SerializationCommandContext& context) {
  if (context.data == nullptr) return nullptr;
  return context.isObject ? command.field->GetAddress(static_cast<zemra::Object*>(context.data))
                          : command.field->GetAddressInValue(context.data);
}

// A reference stored only when it fits the field's class (data may name an object of another class);
// anything else leaves null.
void StoreReference(const zemra::FieldInfo* field, void* slot, zemra::Object* value) {
  if (!field->SetObjectAt(slot, value)) field->SetObjectAt(slot, nullptr);
}

zemra::Object* WrapperOfInstanceID(int32_t instanceID, uint32_t options) {
  return Scripting::ScriptingWrapperForInstanceID(instanceID, options);
}

// "PPtr<$Enemy>": the class is a script class, not an engine class.
std::string ScriptPPtrTypeName(const zemra::ClassInfo* klass) {
  return std::string("PPtr<$") + Scripting::ClassGetName(klass) + ">";
}

// The last node a type-tree transfer closed.
TypeTree* LastDescribedNode(TypeTreeTransfer& transfer) {
  TypeTree* current = transfer.GetCurrentNode();
  return current != nullptr && !current->m_Children.empty() ? &current->m_Children.back() : nullptr;
}

// What the engine's value types leave out of their nodes when they describe script fields.
template <Kind K>
void MarkValueNode(TypeTree& node) {
  constexpr uint32_t kVectorLikeFlag = 0x200000;
  if constexpr (K == Kind::kVector2 || K == Kind::kVector3 || K == Kind::kVector4 || K == Kind::kQuaternion)
    node.m_MetaFlag |= kVectorLikeFlag;
  if constexpr (K == Kind::kBounds) {
    for (TypeTree& child : node.m_Children)
      child.m_MetaFlag |= kVectorLikeFlag;
  }
  if constexpr (K == Kind::kRect || K == Kind::kColor32) node.m_Version = 2;
}

// --- Plain values

template <class TransferFunction, Kind K>
void TransferPlainValue(void* slot, const SerializationCommand& command, TransferFunction& transfer) {
  using Engine = EngineValueType<K>;
  Engine value{};
  if (slot != nullptr && !TransferFunction::IsReading()) std::memcpy(&value, slot, sizeof(value));
  transfer.Transfer(value, command.name, command.metaFlags);
  if constexpr (TransferFunction::IsDescribing()) {
    if (TypeTree* node = LastDescribedNode(transfer)) MarkValueNode<K>(*node);
  }
  if constexpr (TransferFunction::IsReading()) {
    // A stored Boolean is any byte; the managed bool holds 0 or 1.
    if constexpr (K == Kind::kBool) value = value != 0 ? 1 : 0;
    if (slot != nullptr) std::memcpy(slot, &value, sizeof(value));
  }
  if constexpr (kIsSmallValue<K>) transfer.Align();
}

template <class TransferFunction>
void TransferStringValue(void* slot, const SerializationCommand& command, TransferFunction& transfer) {
  std::string text;
  if (slot != nullptr && !TransferFunction::IsReading()) {
    text = ScriptingStringToUTF8(zemra::As<zemra::String>(command.field->GetObjectAt(slot)));
    text.resize(std::strlen(text.c_str()));  // up to an embedded zero character
  }
  transfer.Transfer(text, command.name, command.metaFlags);
  if constexpr (TransferFunction::IsReading()) {
    if (slot != nullptr) StoreReference(command.field, slot, Scripting::StringNew(text.c_str()).Get());
  }
}

template <class TransferFunction>
void DescribeReference(PPtr<Object>& reference, const char* name, const zemra::ClassInfo* klass,
                       uint32_t metaFlags, TransferFunction& transfer) {
  const std::string typeName = ScriptPPtrTypeName(klass);
  transfer.BeginTransfer(name, typeName.c_str(), nullptr, metaFlags);
  SerializeTraits<PPtr<Object>>::Transfer(reference, transfer);
  transfer.EndTransfer();
}

// The field's object goes by instance ID; reading and remapping store the wrapper of the ID that comes back
// (null for 0 or for an object that cannot be found).
template <class TransferFunction>
void TransferReferenceValue(void* slot, const SerializationCommand& command, TransferFunction& transfer) {
  PPtr<Object> reference;
  if (slot != nullptr && !TransferFunction::IsReading())
    reference.SetInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(command.field->GetObjectAt(slot)));
  if constexpr (TransferFunction::IsDescribing()) {
    DescribeReference(reference, command.name, command.valueClass, command.metaFlags, transfer);
  } else {
    transfer.Transfer(reference, command.name, command.metaFlags);
  }
  if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapping()) {
    if (slot != nullptr)
      StoreReference(command.field, slot,
                     WrapperOfInstanceID(reference.GetInstanceID(), transfer.GetOptions()));
  }
}

// The native value behind a managed wrapper; null for null or for a wrapper without one.
template <class Native>
Native* NativeValueOf(zemra::Object* managed) {
  const zemra::IntPtr* pointer = Scripting::FirstNativePointerField(managed);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the wrapper keeps its record's address as a managed IntPtr
  return pointer != nullptr ? reinterpret_cast<Native*>(pointer->value) : nullptr;
}

// A new managed wrapper of the class, constructed as scripts construct it (which makes its native value).
zemra::Ref<zemra::Object> NewConstructedObject(const zemra::ClassInfo* klass) {
  zemra::Ref<zemra::Object> created = Scripting::InstantiateObject(klass);
  Scripting::RunDefaultConstructorAndLogException(created.Get());
  return created;
}

// Copies the managed wrapper's native value out (a missing wrapper gives a default one's, without storing
// it).
template <class Native>
void CopyOut(zemra::Object* managed, const zemra::ClassInfo* klass, Native& value) {
  zemra::Ref<zemra::Object> source(managed);
  if (!source) source = NewConstructedObject(klass);
  if (const Native* native = NativeValueOf<Native>(source.Get())) value = *native;
}

// Copies the value into the wrapper's native value, making a wrapper first where there is none.
template <class Native, class Store>
void CopyIn(zemra::Object* managed, const zemra::ClassInfo* klass, const Native& value, Store store) {
  zemra::Ref<zemra::Object> target(managed);
  if (!target) {
    target = NewConstructedObject(klass);
    if (!target) return;
    store(target.Get());
  }
  if (Native* native = NativeValueOf<Native>(target.Get())) *native = value;
}

// Curves and gradients in script fields travel as the engine's own curve and gradient.
template <class TransferFunction, Kind K>
void TransferNativeObjectValue(void* slot, const SerializationCommand& command, TransferFunction& transfer) {
  using Native = NativeObjectType<K>;
  Native value;
  zemra::Object* managed = slot != nullptr ? command.field->GetObjectAt(slot) : nullptr;
  if (slot != nullptr && !TransferFunction::IsReading() && !TransferFunction::IsDescribing())
    CopyOut(managed, command.valueClass, value);
  transfer.Transfer(value, command.name, command.metaFlags);
  if constexpr (TransferFunction::IsReading()) {
    if (slot != nullptr)
      CopyIn(managed, command.valueClass, value,
             [&](zemra::Object* created) { StoreReference(command.field, slot, created); });
  }
}

template <class TransferFunction, Kind K>
void TransferValueField(const SerializationCommand& command, SerializationCommandContext& context) {
  TransferFunction& transfer = TransferOf<TransferFunction>(context);
  void* slot = FieldStorage(command, context);
  if constexpr (K == Kind::kString)
    TransferStringValue(slot, command, transfer);
  else if constexpr (K == Kind::kObjectReference)
    TransferReferenceValue(slot, command, transfer);
  else if constexpr (kIsNativeObjectValue<K>)
    TransferNativeObjectValue<TransferFunction, K>(slot, command, transfer);
  else
    TransferPlainValue<TransferFunction, K>(slot, command, transfer);
}

// --- Arrays and lists

// An array field's array, or a list field's items with the list's count; length -1 when there is none.
struct ScriptArraySlot {
  zemra::Ref<zemra::ArrayBase> array;
  int32_t length = -1;
};

// An array or generic list field of one context. A list field that holds no list gets one (constructor run)
// that is stored only with the items.
class ScriptArrayField {
 public:
  ScriptArrayField(const SerializationCommand& command, const SerializationCommandContext& context)
      : m_Field(command.field), m_Slot(FieldStorage(command, context)) {
    if (m_Slot == nullptr || command.fieldClass->IsArray()) return;
    m_List = m_Field->GetObjectAt(m_Slot);
    if (!m_List) {
      m_List = Scripting::InstantiateObject(command.fieldClass);
      Scripting::RunDefaultConstructorAndLogException(m_List.Get());
    }
    // The list's items are its second field, the count in use the third.
    const auto& fields = command.fieldClass->GetFields();
    if (fields.size() >= 3) {
      m_Items = fields[1];
      m_Size = fields[2];
    }
  }

  bool HasStorage() const { return m_Slot != nullptr && (IsArray() || (m_List && m_Items != nullptr)); }

  ScriptArraySlot Get() const {
    ScriptArraySlot slot;
    if (!HasStorage()) return slot;
    if (IsArray()) {
      slot.array = zemra::As<zemra::ArrayBase>(m_Field->GetObjectAt(m_Slot));
      if (slot.array) slot.length = slot.array->GetLength();
      return slot;
    }
    slot.array = zemra::As<zemra::ArrayBase>(m_Items->GetObject(m_List.Get()));
    const int32_t* size = m_Size->GetValuePointer<int32_t>(m_List.Get());
    if (slot.array && size != nullptr) slot.length = std::clamp(*size, 0, slot.array->GetLength());
    return slot;
  }

  void Set(const ScriptArraySlot& slot) const {
    if (!HasStorage()) return;
    if (IsArray()) {
      StoreReference(m_Field, m_Slot, slot.array.Get());
      return;
    }
    if (!m_Items->SetObject(m_List.Get(), slot.array.Get())) return;
    if (int32_t* size = m_Size->GetValuePointer<int32_t>(m_List.Get())) *size = slot.array ? slot.length : 0;
    StoreReference(m_Field, m_Slot, m_List.Get());
  }

 private:
  bool IsArray() const { return !m_List; }

  const zemra::FieldInfo* m_Field;
  void* m_Slot;
  zemra::Ref<zemra::Object> m_List;
  const zemra::FieldInfo* m_Items = nullptr;
  const zemra::FieldInfo* m_Size = nullptr;
};

// A new array of the class and length, put into the slot; the slot keeps length -1 when none can be made.
void ReplaceArray(ScriptArraySlot& slot, const zemra::ClassInfo* elementClass, int32_t length) {
  slot.array = Scripting::CreateArray(elementClass, 0, length);
  slot.length = slot.array ? length : -1;
}

// The slot's used elements, converted into engine values (the managed elements are copied bit for bit).
template <Kind K, class Engine>
void ArrayToVector(const ScriptArraySlot& slot, std::vector<Engine>& values) {
  values.clear();
  if (!slot.array || slot.length <= 0) return;
  values.resize(static_cast<size_t>(slot.length));
  for (int32_t i = 0; i < slot.length; ++i) {
    if constexpr (K == Kind::kString) {
      const zemra::Ref<zemra::Object> element = slot.array->GetValue(i);
      std::string text = ScriptingStringToUTF8(zemra::As<zemra::String>(element.Get()));
      text.resize(std::strlen(text.c_str()));
      values[static_cast<size_t>(i)] = std::move(text);
    } else if constexpr (K == Kind::kObjectReference) {
      const zemra::Ref<zemra::Object> element = slot.array->GetValue(i);
      values[static_cast<size_t>(i)].SetInstanceID(
          Scripting::GetInstanceIDFromScriptingWrapper(element.Get()));
    } else if constexpr (kIsNativeObjectValue<K>) {
      const zemra::Ref<zemra::Object> element = slot.array->GetValue(i);
      if (const Engine* native = NativeValueOf<Engine>(element.Get()))
        values[static_cast<size_t>(i)] = *native;
    } else {
      if (slot.array->GetElementSize() != static_cast<int32_t>(sizeof(Engine))) return values.clear();
      std::memcpy(&values[static_cast<size_t>(i)], slot.array->GetElementAddress(i), sizeof(Engine));
    }
  }
}

// The slot's array made to hold exactly the values: the same array when the length is unchanged.
template <Kind K, class Engine>
void VectorToArray(const std::vector<Engine>& values, ScriptArraySlot& slot,
                   const zemra::ClassInfo* elementClass, uint32_t options) {
  const auto length = static_cast<int32_t>(values.size());
  if (slot.length != length || !slot.array) ReplaceArray(slot, elementClass, length);
  if (!slot.array) return;
  for (int32_t i = 0; i < length; ++i) {
    const Engine& value = values[static_cast<size_t>(i)];
    if constexpr (K == Kind::kString) {
      slot.array->SetValue(i, Scripting::StringNew(value.c_str()).Get());
    } else if constexpr (K == Kind::kObjectReference) {
      zemra::Object* wrapper = WrapperOfInstanceID(value.GetInstanceID(), options);
      const bool fits = wrapper != nullptr && Scripting::IsSubclassOf(wrapper->GetClass(), elementClass);
      slot.array->SetValue(i, fits ? wrapper : nullptr);
    } else if constexpr (kIsNativeObjectValue<K>) {
      const zemra::Ref<zemra::Object> element = slot.array->GetValue(i);
      zemra::ArrayBase& array = *slot.array;
      CopyIn(element.Get(), elementClass, value, [&](zemra::Object* created) { array.SetValue(i, created); });
    } else if constexpr (K == Kind::kBool) {
      *static_cast<uint8_t*>(slot.array->GetElementAddress(i)) = value != 0 ? 1 : 0;
    } else {
      if (slot.array->GetElementSize() != static_cast<int32_t>(sizeof(Engine))) return;
      std::memcpy(slot.array->GetElementAddress(i), &value, sizeof(Engine));
    }
  }
}

template <Kind K>
struct ArrayElement {
  using Type = EngineValueType<K>;
};
template <>
struct ArrayElement<Kind::kString> {
  using Type = std::string;
};
template <>
struct ArrayElement<Kind::kObjectReference> {
  using Type = PPtr<Object>;
};
template <Kind K>
requires kIsNativeObjectValue<K>
struct ArrayElement<K> {
  using Type = NativeObjectType<K>;
};

template <class TransferFunction, Kind K>
void DescribeValueArray(const SerializationCommand& command, TransferFunction& transfer) {
  using Element = typename ArrayElement<K>::Type;
  if constexpr (K == Kind::kObjectReference) {
    transfer.BeginTransfer(command.name, "vector", nullptr, command.metaFlags);
    transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
    PPtr<Object> element;
    DescribeReference(element, "data", command.valueClass, 0, transfer);
    transfer.EndArrayTransfer();
    transfer.EndTransfer();
    return;
  }
  std::vector<Element> values;
  transfer.Transfer(values, command.name, command.metaFlags);
  if constexpr (kIsSmallValue<K>) transfer.Align();
  TypeTree* vectorNode = LastDescribedNode(transfer);
  if (vectorNode == nullptr || vectorNode->m_Children.empty()) return;
  TypeTree& arrayNode = vectorNode->m_Children.front();
  if (!arrayNode.m_Children.empty()) MarkValueNode<K>(arrayNode.m_Children.back());
  // Arrays of small values align after the "vector"; Byte and Boolean ones after their "Array" node too.
  if constexpr (K == Kind::kBool || K == Kind::kUInt8)
    arrayNode.m_MetaFlag |= kAlignAfterFlag;
  else
    arrayNode.m_MetaFlag &= ~uint32_t(kAlignAfterFlag);
}

// An array or list of plain values, strings or references through an engine vector.
template <class TransferFunction, Kind K>
void TransferValueArrayField(const SerializationCommand& command, SerializationCommandContext& context) {
  TransferFunction& transfer = TransferOf<TransferFunction>(context);
  if constexpr (TransferFunction::IsDescribing()) {
    DescribeValueArray<TransferFunction, K>(command, transfer);
  } else {
    using Element = typename ArrayElement<K>::Type;
    const ScriptArrayField field(command, context);
    ScriptArraySlot slot = field.Get();
    std::vector<Element> values;
    if constexpr (!TransferFunction::IsReading()) ArrayToVector<K>(slot, values);
    transfer.Transfer(values, command.name, command.metaFlags);
    if constexpr (kIsSmallValue<K>) transfer.Align();
    if constexpr (TransferFunction::IsReading()) {
      VectorToArray<K>(values, slot, command.valueClass, transfer.GetOptions());
      if (slot.length != -1) field.Set(slot);
    } else if constexpr (TransferFunction::IsRemapping()) {
      VectorToArray<K>(values, slot, command.valueClass, transfer.GetOptions());
      if (transfer.IsWritingBack()) field.Set(slot);
    }
  }
}

// --- Nested classes and structs

// The data a nested class's commands run on, and what keeps a new object alive meanwhile.
struct NestedData {
  SerializationCommandContext context;
  zemra::Ref<zemra::Object> holder;
};

// A class element or field that holds null gets a new object (constructor run); store says where it goes.
template <class Store>
zemra::Ref<zemra::Object> GetOrCreateObject(zemra::Object* current, const zemra::ClassInfo* klass,
                                            Store store) {
  if (current != nullptr) return zemra::Ref<zemra::Object>(current);
  zemra::Ref<zemra::Object> created = Scripting::InstantiateObject(klass);
  if (!created) return created;
  Scripting::RunDefaultConstructorAndLogException(created.Get());
  store(created.Get());
  return created;
}

NestedData ResolveNested(const SerializationCommand& command, const SerializationCommandContext& context) {
  NestedData nested;
  nested.context = context;
  nested.context.klass = command.valueClass;
  const bool isStruct = Scripting::ClassIsValueType(command.valueClass);
  void* slot = FieldStorage(command, context);
  if (slot == nullptr) {
    // No data (a type tree without an instance): an uninitialised object stands in for a class.
    nested.context.isObject = true;
    if (!isStruct) nested.holder = Scripting::InstantiateObject(command.valueClass);
    nested.context.data = nested.holder.Get();
    return nested;
  }
  if (isStruct) {
    nested.context.isObject = false;
    nested.context.data = slot;
    return nested;
  }
  nested.holder =
      GetOrCreateObject(command.field->GetObjectAt(slot), command.valueClass,
                        [&](zemra::Object* created) { StoreReference(command.field, slot, created); });
  nested.context.isObject = true;
  nested.context.data = nested.holder.Get();
  return nested;
}

template <class TransferFunction>
void RunCommands(const SerializationCommand* first, const SerializationCommand* end,
                 SerializationCommandContext context) {
  context.next = first;
  context.end = end;
  while (context.next != context.end) {
    const SerializationCommand& command = *context.next++;
    command.callback(command, context);
  }
}

// Remapping pushes the field's meta flags around what the nested commands visit.
template <class TransferFunction>
class ScopedMetaFlags {
 public:
  ScopedMetaFlags(TransferFunction& transfer, uint32_t flags) : m_Transfer(transfer), m_Pushed(flags != 0) {
    if constexpr (TransferFunction::IsRemapping()) {
      if (m_Pushed) m_Transfer.PushMetaFlag(flags);
    }
  }
  ~ScopedMetaFlags() {
    if constexpr (TransferFunction::IsRemapping()) {
      if (m_Pushed) m_Transfer.PopMetaFlag();
    }
  }
  ScopedMetaFlags(const ScopedMetaFlags&) = delete;
  ScopedMetaFlags& operator=(const ScopedMetaFlags&) = delete;

 private:
  TransferFunction& m_Transfer;
  bool m_Pushed;
};

template <class TransferFunction>
void TransferNestedClass(const SerializationCommand& command, SerializationCommandContext& context) {
  const SerializationCommand* first = context.next;
  context.next += command.nestedCount;
  TransferFunction& transfer = TransferOf<TransferFunction>(context);
  const NestedData nested = ResolveNested(command, context);
  if constexpr (TransferFunction::IsDescribing()) {
    transfer.BeginTransfer(command.name, Scripting::ClassGetName(command.valueClass), nullptr,
                           command.metaFlags);
    RunCommands<TransferFunction>(first, context.next, nested.context);
    transfer.EndTransfer();
  } else {
    // A class object that could not be made has nothing to transfer into or from.
    if (nested.context.data == nullptr) return;
    const ScopedMetaFlags<TransferFunction> flags(transfer, command.metaFlags);
    RunCommands<TransferFunction>(first, context.next, nested.context);
  }
}

// Runs the element class's commands on element index: a struct in place, a class object (null replaced by a
// new one stored into the array).
template <class TransferFunction>
void RunOnElement(const SerializationCommand& command, const SerializationCommand* first,
                  const SerializationCommand* end, const SerializationCommandContext& context,
                  zemra::ArrayBase& array, int32_t index) {
  SerializationCommandContext element = context;
  element.klass = command.valueClass;
  zemra::Ref<zemra::Object> holder;
  if (Scripting::ClassIsValueType(command.valueClass)) {
    element.isObject = false;
    element.data = array.GetElementAddress(index);
  } else {
    const zemra::Ref<zemra::Object> current = array.GetValue(index);
    holder = GetOrCreateObject(current.Get(), command.valueClass,
                               [&](zemra::Object* created) { array.SetValue(index, created); });
    if (!holder) return;
    element.isObject = true;
    element.data = holder.Get();
  }
  RunCommands<TransferFunction>(first, end, element);
}

template <class TransferFunction>
void DescribeNestedClassArray(const SerializationCommand& command, const SerializationCommand* first,
                              const SerializationCommand* end, const SerializationCommandContext& context,
                              TransferFunction& transfer) {
  transfer.BeginTransfer(command.name, Scripting::ClassGetName(command.valueClass), nullptr,
                         command.metaFlags);
  transfer.BeginArrayTransfer("Array", "Array", nullptr, 0);
  transfer.BeginTransfer("data", "Generic Script", nullptr, 0);
  SerializationCommandContext element = context;
  element.isObject = true;
  element.data = nullptr;
  element.klass = command.valueClass;
  RunCommands<TransferFunction>(first, end, element);
  transfer.EndTransfer();
  transfer.EndArrayTransfer();
  transfer.EndTransfer();
}

template <class TransferFunction>
void TransferNestedClassArray(const SerializationCommand& command, SerializationCommandContext& context) {
  const SerializationCommand* first = context.next;
  context.next += command.nestedCount;
  const SerializationCommand* end = context.next;
  TransferFunction& transfer = TransferOf<TransferFunction>(context);
  if constexpr (TransferFunction::IsDescribing()) {
    DescribeNestedClassArray(command, first, end, context, transfer);
  } else {
    const ScriptArrayField field(command, context);
    ScriptArraySlot slot = field.Get();
    if constexpr (TransferFunction::IsWriting()) {
      int32_t count = std::max(slot.length, 0);
      transfer.Transfer(count, "size");
    } else if constexpr (TransferFunction::IsReading()) {
      int32_t count = 0;
      transfer.Transfer(count, "size");
      // Every element takes at least a byte in any stream that really holds count of them.
      if (!transfer.GetCachedReader().CheckArrayCount(count, 1)) count = 0;
      if (count != slot.length) ReplaceArray(slot, command.valueClass, count);
    }
    const ScopedMetaFlags<TransferFunction> flags(transfer, command.metaFlags);
    for (int32_t i = 0; i < slot.length; ++i)
      RunOnElement<TransferFunction>(command, first, end, context, *slot.array, i);
    if constexpr (TransferFunction::IsReading()) {
      if (slot.length != -1) field.Set(slot);
    }
  }
}

// --- Hooks

// Writing calls OnBeforeSerialize first, reading OnAfterDeserialize last; a remap calls both, the second
// only when it writes references back; a type tree calls neither.
template <class TransferFunction>
void RunSerializationHook(const SerializationCommand& command, SerializationCommandContext& context) {
  bool call = false;
  if constexpr (TransferFunction::IsWriting()) call = command.beforeSerialize;
  if constexpr (TransferFunction::IsReading()) call = command.afterDeserialize;
  if constexpr (TransferFunction::IsRemapping())
    call = command.beforeSerialize || TransferOf<TransferFunction>(context).IsWritingBack();
  // A struct inside its owner has no object to call the hook on.
  if (!call || context.data == nullptr || !context.isObject) return;
  ScriptingInvocationNoArgs invocation(command.hook);
  invocation.object = static_cast<zemra::Object*>(context.data);
  invocation.Invoke();
}

template <class TransferFunction, size_t... Kinds>
SerializationCallbacks MakeCallbacks(std::index_sequence<Kinds...> /*kinds*/) {
  SerializationCallbacks callbacks;
  const auto add = [&callbacks](auto kindConstant) {
    constexpr Kind kKind = static_cast<Kind>(decltype(kindConstant)::value);
    constexpr bool kSupported = kIsPlainValue<kKind> || kIsNativeObjectValue<kKind> ||
                                kKind == Kind::kString || kKind == Kind::kObjectReference;
    if constexpr (kSupported) {
      callbacks.values[static_cast<size_t>(kKind)] = &TransferValueField<TransferFunction, kKind>;
      callbacks.arrays[static_cast<size_t>(kKind)] = &TransferValueArrayField<TransferFunction, kKind>;
    }
  };
  (add(std::integral_constant<size_t, Kinds>{}), ...);
  callbacks.nestedClass = &TransferNestedClass<TransferFunction>;
  callbacks.nestedClassArray = &TransferNestedClassArray<TransferFunction>;
  callbacks.hook = &RunSerializationHook<TransferFunction>;
  return callbacks;
}

}  // namespace

template <class TransferFunction>
const SerializationCallbacks& GetSerializationCallbacks() {
  static const SerializationCallbacks callbacks =
      MakeCallbacks<TransferFunction>(std::make_index_sequence<kScriptValueKindCount>());
  return callbacks;
}

template <class TransferFunction>
void ExecuteSerializationCommands(const SerializationCommandList& commands, TransferFunction& transfer,
                                  zemra::Object* instance, const zemra::ClassInfo* klass) {
  SerializationCommandContext context;
  context.isObject = true;
  context.data = instance;
  context.klass = klass;
  context.transfer = &transfer;
  RunCommands<TransferFunction>(commands.data(), commands.data() + commands.size(), context);
}

template <class TransferFunction>
void TransferScriptInstance(TransferFunction& transfer, zemra::Object* instance,
                            const zemra::ClassInfo* klass, ScriptAssetCache* cache) {
  bool depthErrorReported = false;
  if (const SerializationCommandList* commands = SerializationCommandCache::GetOrBuild(
          cache, kStandardCommandsKey<TransferFunction>, depthErrorReported)) {
    ExecuteSerializationCommands(*commands, transfer, instance, klass);
    return;
  }
  const SerializationCommandList commands =
      BuildSerializationCommands<TransferFunction>(klass, depthErrorReported);
  ExecuteSerializationCommands(commands, transfer, instance, klass);
}

// A type argument cannot take parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ORVEX_INSTANTIATE_SCRIPT_FIELD_TRANSFER(TransferFunction)                                   \
  template const SerializationCallbacks& GetSerializationCallbacks<TransferFunction>();             \
  template void ExecuteSerializationCommands<TransferFunction>(                                     \
      const SerializationCommandList&, TransferFunction&, zemra::Object*, const zemra::ClassInfo*); \
  template void TransferScriptInstance<TransferFunction>(TransferFunction&, zemra::Object*,         \
                                                         const zemra::ClassInfo*, ScriptAssetCache*);
// NOLINTEND(bugprone-macro-parentheses)
ORVEX_INSTANTIATE_SCRIPT_FIELD_TRANSFER(BinaryReadTransfer)
ORVEX_INSTANTIATE_SCRIPT_FIELD_TRANSFER(BinaryWriteTransfer)
ORVEX_INSTANTIATE_SCRIPT_FIELD_TRANSFER(TypeTreeTransfer)
ORVEX_INSTANTIATE_SCRIPT_FIELD_TRANSFER(PPtrRemapTransfer)
#undef ORVEX_INSTANTIATE_SCRIPT_FIELD_TRANSFER
