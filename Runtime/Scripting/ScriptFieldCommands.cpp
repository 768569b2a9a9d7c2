// Which fields of a script class are serialized, and the commands they compile into.
#include <cstring>
#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Internal/ScriptFieldCommandBuilder.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Runtime/MethodInfo.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace {

using zemra::TypeKind;

// Field attribute bits that keep a field out: static, init-only (readonly), not serialized.
constexpr uint32_t kUnserializedFieldBits = 0xb0;

// Scalars the serialized form has no field for (char, short, ushort, uint, long, ulong); their generic
// lists are still serialized.
bool IsUnserializedScalar(int32_t typeCode) {
  return typeCode < 30 && ((0xec8u >> typeCode) & 1u) != 0;
}

bool IsArrayOrList(const zemra::ClassInfo* klass) {
  return klass != nullptr && ((klass->IsArray() && klass->GetRank() == 1) || Scripting::IsGenericList(klass));
}

const zemra::ClassInfo* ElementClassOf(const zemra::ClassInfo* arrayOrList) {
  if (arrayOrList->IsArray()) return arrayOrList->GetElementClass();
  const auto& arguments = arrayOrList->GetGenericArguments();
  return arguments.empty() ? nullptr : arguments.front();
}

int32_t TypeCodeOf(const zemra::ClassInfo* klass) {
  return klass != nullptr ? static_cast<int32_t>(klass->GetTypeCode()) : 0;
}

// "Namespace::Name", or the bare name.
std::string QualifiedName(const zemra::ClassInfo* klass) {
  const std::string nameSpace = Scripting::ClassGetNamespace(klass);
  const std::string name = Scripting::ClassGetName(klass);
  return nameSpace.empty() ? name : nameSpace + "::" + name;
}

// A field as the builder sees it.
struct FieldDescriptor {
  const zemra::FieldInfo* field;
  const zemra::ClassInfo* klass;  // of the field's type
  int32_t typeCode;
  uint32_t attributes;
  const char* name;
  int depth;
  uint32_t metaFlags;
};

// The kind of a value of the class (a field's or an element's), and whether it can hold references.
struct ValueChoice {
  ScriptValueKind kind = ScriptValueKind::kNone;
  bool holdsReferences = false;
  bool dropped = false;  // an enum the serialized form cannot hold: no command and no nesting
};

// What one build shares: the kind's callbacks and key, the common classes and the depth-message flag.
class CommandBuilder {
 public:
  CommandBuilder(const SerializationCallbacks& callbacks, TransferCommandKey key, bool& depthErrorReported)
      : m_Callbacks(callbacks),
        m_Key(key),
        m_Common(Scripting::GetCommonScriptingClasses()),
        m_DepthErrorReported(depthErrorReported) {}

  void BuildClass(const zemra::ClassInfo* klass, int depth, bool basePass, SerializationCommandList& out) {
    if (!basePass) AddHook(klass, m_Common.serializationCallbackReceiverOnBeforeSerialize, true, out);
    const zemra::ClassInfo* base = Scripting::ClassGetParent(klass);
    if (base != nullptr && base != m_Common.scriptBehaviour && base != m_Common.scriptableObject &&
        base != m_Common.systemObject)
      BuildClass(base, depth, true, out);
    std::vector<const zemra::FieldInfo*> fields;
    Scripting::ClassGetFields(klass, fields);
    for (const zemra::FieldInfo* field : fields) {
      const zemra::TypeInfo* type = Scripting::FieldGetType(field);
      FieldDescriptor descriptor{field,
                                 Scripting::ClassFromTypeDescriptor(type),
                                 Scripting::TypeGetKind(type),
                                 Scripting::FieldGetAttributes(field),
                                 Scripting::FieldGetName(field),
                                 depth,
                                 0};
      if (descriptor.klass != nullptr && ShouldSerialize(klass, descriptor)) AddField(descriptor, out);
    }
    if (!basePass) AddHook(klass, m_Common.serializationCallbackReceiverOnAfterDeserialize, false, out);
  }

 private:
  bool ShouldSerialize(const zemra::ClassInfo* declaring, FieldDescriptor& field) {
    field.metaFlags = kScriptFieldMetaFlag;
    if ((field.attributes & kUnserializedFieldBits) != 0) return false;
    if (IsUnserializedScalar(field.typeCode)) return false;
    if (field.typeCode == static_cast<int32_t>(TypeKind::kSZArray) &&
        IsUnserializedScalar(TypeCodeOf(field.klass->GetElementClass())))
      return false;
    if (field.typeCode == static_cast<int32_t>(TypeKind::kClass)) {
      if (Scripting::IsSubclassOf(field.klass, m_Common.systemMulticastDelegate)) return false;
      if (field.klass == declaring && !Scripting::IsSubclassOf(field.klass, m_Common.object)) return false;
    }
    if (field.depth >= kMaxSerializationDepth &&
        (field.typeCode == static_cast<int32_t>(TypeKind::kClass) || IsArrayOrList(field.klass))) {
      ReportDepthLimit(declaring);
      return false;
    }
    if (std::strchr(field.name, '.') != nullptr) return false;
    return Scripting::FieldIsPublic(field.attributes) ||
           Scripting::ClassHasAttribute(declaring, m_Common.serializePrivateVariables) ||
           Scripting::FieldHasAttribute(declaring, field.field, m_Common.serializeField);
  }

  // Once per set of builds. The script asset of the class is the context, found only on the main thread.
  void ReportDepthLimit(const zemra::ClassInfo* declaring) {
    if (m_DepthErrorReported) return;
    m_DepthErrorReported = true;
    ScriptingManager* manager = CurrentThread::IsMainThread() ? GetScriptingManager() : nullptr;
    const ScriptAsset* script = manager != nullptr ? manager->FindScriptByClass(declaring) : nullptr;
    ORVEX_LOG_REPORT(FormatString("Serialization depth limit exceeded at '%s'. There may be an object "
                                  "composition cycle in one or more of your serialized classes.",
                                  QualifiedName(declaring).c_str()),
                     kModeError, script != nullptr ? script->GetInstanceID() : 0);
  }

  // The field's value kind by type code, then by engine value type, enum, built-in struct and engine object.
  ValueChoice ChooseValue(const zemra::ClassInfo* klass, int32_t typeCode, const zemra::FieldInfo* field) {
    if (const ScriptValueKind byCode = KindOfTypeCode(typeCode); byCode != ScriptValueKind::kNone)
      return {byCode};
    if (const ScriptValueKind byClass = KindOfValueClass(klass); byClass != ScriptValueKind::kNone)
      return {byClass};
    if (Scripting::ClassIsEnum(klass)) return ChooseEnum(klass, field);
    if (klass == m_Common.animationCurve && klass != nullptr) return {ScriptValueKind::kAnimationCurve};
    if (klass == m_Common.gradient && klass != nullptr) return {ScriptValueKind::kGradient};
    if (typeCode == static_cast<int32_t>(TypeKind::kClass) && Scripting::IsSubclassOf(klass, m_Common.object))
      return {ScriptValueKind::kObjectReference, true};
    return {};
  }

  static ScriptValueKind KindOfTypeCode(int32_t typeCode) {
    switch (static_cast<TypeKind>(typeCode)) {
      case TypeKind::kBoolean:
        return ScriptValueKind::kBool;
      case TypeKind::kByte:
        return ScriptValueKind::kUInt8;
      case TypeKind::kChar:
      case TypeKind::kUInt16:
        return ScriptValueKind::kUInt16;
      case TypeKind::kSByte:
        return ScriptValueKind::kSInt8;
      case TypeKind::kInt16:
        return ScriptValueKind::kSInt16;
      case TypeKind::kInt32:
        return ScriptValueKind::kInt32;
      case TypeKind::kUInt32:
        return ScriptValueKind::kUInt32;
      case TypeKind::kInt64:
        return ScriptValueKind::kInt64;
      case TypeKind::kUInt64:
        return ScriptValueKind::kUInt64;
      case TypeKind::kSingle:
        return ScriptValueKind::kFloat;
      case TypeKind::kDouble:
        return ScriptValueKind::kDouble;
      case TypeKind::kString:
        return ScriptValueKind::kString;
      default:
        return ScriptValueKind::kNone;
    }
  }

  // A value type whose managed size differs from the engine's is no engine value type to us.
  ScriptValueKind KindOfValueClass(const zemra::ClassInfo* klass) const {
    struct Row {
      const zemra::ClassInfo* klass;
      ScriptValueKind kind;
      int32_t size;
    };
    const Row rows[] = {
        {m_Common.vector3, ScriptValueKind::kVector3, 12},
        {m_Common.vector2, ScriptValueKind::kVector2, 8},
        {m_Common.vector4, ScriptValueKind::kVector4, 16},
        {m_Common.rect, ScriptValueKind::kRect, 16},
        {m_Common.quaternion, ScriptValueKind::kQuaternion, 16},
        {m_Common.matrix4x4, ScriptValueKind::kMatrix4x4, 64},
        {m_Common.bounds, ScriptValueKind::kBounds, 24},
        {m_Common.color, ScriptValueKind::kColor, 16},
        {m_Common.color32, ScriptValueKind::kColor32, 4},
        {m_Common.layerMask, ScriptValueKind::kLayerMask, 4},
    };
    for (const Row& row : rows) {
      if (row.klass != nullptr && klass == row.klass)
        return Scripting::ClassGetValueSize(klass) == row.size ? row.kind : ScriptValueKind::kNone;
    }
    return ScriptValueKind::kNone;
  }

  static ValueChoice ChooseEnum(const zemra::ClassInfo* klass, const zemra::FieldInfo* field) {
    switch (TypeCodeOf(klass->GetElementClass())) {
      case static_cast<int32_t>(TypeKind::kInt32):
        return {ScriptValueKind::kInt32};
      case static_cast<int32_t>(TypeKind::kByte):
        return {ScriptValueKind::kUInt8};
      default: {
        std::string message;
        Scripting::UnsupportedEnumTypeMessage(message, field);
        ORVEX_LOG_REPORT(message, kModeError, 0);
        ValueChoice dropped;
        dropped.dropped = true;
        return dropped;
      }
    }
  }

  void AddField(FieldDescriptor& field, SerializationCommandList& out) {
    if (IsArrayOrList(field.klass)) return AddArrayField(field, out);
    const ValueChoice value = ChooseValue(field.klass, field.typeCode, field.field);
    if (value.kind == ScriptValueKind::kBool) field.metaFlags |= kScriptBoolMetaFlag;
    SerializationCommand command = FieldCommand(field, field.klass, value.kind);
    if (value.kind != ScriptValueKind::kNone) {
      if (m_Key.referencesOnly != 0 && !value.holdsReferences) return;
      command.callback = m_Callbacks.values[static_cast<size_t>(value.kind)];
      if (command.callback != nullptr) out.push_back(command);
      return;
    }
    if (!value.dropped && IsNestable(field.typeCode))
      AddNested(command, field.klass, field.depth + 1, false, out);
  }

  void AddArrayField(FieldDescriptor& field, SerializationCommandList& out) {
    const zemra::ClassInfo* element = ElementClassOf(field.klass);
    if (element == nullptr) return;
    const int32_t elementCode = TypeCodeOf(element);
    const ValueChoice value = ChooseValue(element, elementCode, field.field);
    if (value.kind == ScriptValueKind::kBool) field.metaFlags |= kScriptBoolMetaFlag;
    SerializationCommand command = FieldCommand(field, element, value.kind);
    command.isArrayOrList = true;
    if (value.kind != ScriptValueKind::kNone) {
      if (m_Key.referencesOnly != 0 && !value.holdsReferences) return;
      command.callback = m_Callbacks.arrays[static_cast<size_t>(value.kind)];
      if (command.callback != nullptr) out.push_back(command);
      return;
    }
    if (!value.dropped && IsNestable(elementCode)) AddNested(command, element, field.depth + 1, true, out);
  }

  static bool IsNestable(int32_t typeCode) {
    return typeCode == static_cast<int32_t>(TypeKind::kValueType) ||
           typeCode == static_cast<int32_t>(TypeKind::kClass);
  }

  static SerializationCommand FieldCommand(const FieldDescriptor& field, const zemra::ClassInfo* valueClass,
                                           ScriptValueKind kind) {
    SerializationCommand command;
    command.field = field.field;
    command.name = field.name;
    command.fieldClass = field.klass;
    command.valueClass = valueClass;
    command.metaFlags = field.metaFlags;
    command.kind = kind;
    return command;
  }

  // A serializable class of one of the loaded assemblies, neither abstract nor an interface.
  bool IsSerializableNestedClass(const zemra::ClassInfo* klass) const {
    if ((Scripting::ClassGetFlags(klass) & Scripting::kClassSerializable) == 0) return false;
    if (Scripting::ClassIsAbstract(klass) || Scripting::ClassIsInterface(klass)) return false;
    const zemra::Image* image = Scripting::ClassGetImage(klass);
    if (image == nullptr || image == Scripting::GetCorlibImage()) return false;
    const ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr && manager->GetAssemblyIndex(image) != -1;
  }

  // The nested command, followed by the nested class's own commands (its hooks included).
  void AddNested(SerializationCommand command, const zemra::ClassInfo* klass, int depth, bool isArray,
                 SerializationCommandList& out) {
    if (!IsSerializableNestedClass(klass)) return;
    SerializationCommandList nested;
    BuildClass(klass, depth, false, nested);
    if (m_Key.referencesOnly != 0 && nested.empty()) return;
    command.callback = isArray ? m_Callbacks.nestedClassArray : m_Callbacks.nestedClass;
    command.nestedCount = static_cast<int32_t>(nested.size());
    out.push_back(command);
    out.insert(out.end(), nested.begin(), nested.end());
  }

  // The class's own implementation of the hook, found on a throwaway instance as virtual calls find it.
  void AddHook(const zemra::ClassInfo* klass, const zemra::MethodInfo* interfaceMethod, bool before,
               SerializationCommandList& out) {
    if (interfaceMethod == nullptr ||
        !Scripting::IsSubclassOf(klass, m_Common.iSerializationCallbackReceiver))
      return;
    const zemra::Ref<zemra::Object> instance = Scripting::InstantiateObject(klass);
    if (!instance) return;
    const zemra::MethodInfo* method = Scripting::GetVirtualMethodForObject(instance.Get(), interfaceMethod);
    if (method == nullptr || method == interfaceMethod) return;
    SerializationCommand command;
    command.callback = m_Callbacks.hook;
    command.hook = method;
    command.beforeSerialize = before;
    command.afterDeserialize = !before;
    out.push_back(command);
  }

  const SerializationCallbacks& m_Callbacks;
  TransferCommandKey m_Key;
  const CommonScriptingClasses& m_Common;
  bool& m_DepthErrorReported;
};

}  // namespace

void BuildSerializationCommandList(const SerializationCallbacks& callbacks, TransferCommandKey key,
                                   const zemra::ClassInfo* klass, SerializationCommandList& commands,
                                   bool& depthErrorReported) {
  if (klass == nullptr) return;
  CommandBuilder(callbacks, key, depthErrorReported).BuildClass(klass, 0, false, commands);
}

template <class TransferFunction>
SerializationCommandList BuildSerializationCommands(const zemra::ClassInfo* klass, bool& depthErrorReported) {
  SerializationCommandList commands;
  BuildSerializationCommandList(GetSerializationCallbacks<TransferFunction>(),
                                kStandardCommandsKey<TransferFunction>, klass, commands, depthErrorReported);
  return commands;
}

template SerializationCommandList BuildSerializationCommands<BinaryReadTransfer>(const zemra::ClassInfo*,
                                                                                 bool&);
template SerializationCommandList BuildSerializationCommands<BinaryWriteTransfer>(const zemra::ClassInfo*,
                                                                                  bool&);
template SerializationCommandList BuildSerializationCommands<TypeTreeTransfer>(const zemra::ClassInfo*,
                                                                               bool&);
template SerializationCommandList BuildSerializationCommands<PPtrRemapTransfer>(const zemra::ClassInfo*,
                                                                                bool&);

// --- The cache of a class's lists

// Every thread that finds no cache builds one; the first to publish wins and the others free theirs.
const SerializationCommandList* SerializationCommandCache::GetOrBuild(ScriptAssetCache* cache,
                                                                      TransferCommandKey key,
                                                                      bool& depthErrorReported) {
  if (cache == nullptr) return nullptr;
  std::atomic<SerializationCommandCache*>& published = cache->GetSerializationCommandsSlot();
  SerializationCommandCache* commands = published.load(std::memory_order_acquire);
  if (commands == nullptr) {
    auto* built = new SerializationCommandCache;
    const zemra::ClassInfo* klass = cache->GetClass();
    built->m_Slots = {
        Slot{kReadCommandsKey, BuildSerializationCommands<BinaryReadTransfer>(klass, depthErrorReported)},
        Slot{kWriteCommandsKey, BuildSerializationCommands<BinaryWriteTransfer>(klass, depthErrorReported)},
        Slot{kTypeTreeCommandsKey, BuildSerializationCommands<TypeTreeTransfer>(klass, depthErrorReported)},
        Slot{kRemapCommandsKey, BuildSerializationCommands<PPtrRemapTransfer>(klass, depthErrorReported)}};
    if (published.compare_exchange_strong(commands, built, std::memory_order_acq_rel))
      commands = built;
    else
      Free(built);
  }
  return commands->Find(key);
}

const SerializationCommandList* SerializationCommandCache::Find(TransferCommandKey key) const {
  for (const Slot& slot : m_Slots) {
    if (slot.key == key) return &slot.commands;
  }
  return nullptr;
}

void SerializationCommandCache::Free(SerializationCommandCache* cache) {
  delete cache;
}
