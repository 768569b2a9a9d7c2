#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class ScriptAssetCache;
namespace zemra {
class ClassInfo;
class FieldInfo;
class MethodInfo;
class Object;
}  // namespace zemra

// The serialized fields of script instances. Which fields of a script class are serialized is decided once
// per class and transfer kind: the class's fields (base classes first, nested serializable classes flattened
// in place) compile into a list of commands, each a callback with the field it works on. Transferring an
// instance then walks its list. The lists of a class are cached with the class's ScriptAssetCache.

// Which list: the transfer kind's code, and whether the list holds only what can hold object references.
struct TransferCommandKey {
  uint8_t transferCode;
  uint8_t referencesOnly;
  bool operator==(const TransferCommandKey&) const = default;
};
inline constexpr TransferCommandKey kReadCommandsKey{1, 0};
inline constexpr TransferCommandKey kWriteCommandsKey{3, 0};
inline constexpr TransferCommandKey kTypeTreeCommandsKey{6, 0};
inline constexpr TransferCommandKey kRemapCommandsKey{7, 1};

// What a field's value (or an array's element) is to the serialized form.
enum class ScriptValueKind : uint8_t {
  kNone,
  kBool,
  kUInt8,
  kSInt8,
  kSInt16,
  kUInt16,
  kInt32,
  kUInt32,
  kInt64,
  kUInt64,
  kFloat,
  kDouble,
  kString,
  kVector2,
  kVector3,
  kVector4,
  kRect,
  kQuaternion,
  kMatrix4x4,
  kBounds,
  kColor,
  kColor32,
  kLayerMask,
  kAnimationCurve,
  kGradient,
  kObjectReference,
  kCount,
};
inline constexpr size_t kScriptValueKindCount = static_cast<size_t>(ScriptValueKind::kCount);

// Meta flags of script field nodes: every one, and Boolean fields and arrays of Booleans on top.
inline constexpr uint32_t kScriptFieldMetaFlag = 0x800;
inline constexpr uint32_t kScriptBoolMetaFlag = 0x100;
// Nesting of class-typed fields stops at this depth (the script class's own fields are depth 0).
inline constexpr int kMaxSerializationDepth = 8;

struct SerializationCommand;

// What every callback works on: the data (a managed object, or with isObject false the raw storage of a
// struct inside an object or an array; null when there is none, as in a type tree of array elements), its
// class, the commands still to run and the transfer.
struct SerializationCommandContext {
  bool isObject = true;
  void* data = nullptr;
  const zemra::ClassInfo* klass = nullptr;
  const SerializationCommand* next = nullptr;
  const SerializationCommand* end = nullptr;
  void* transfer = nullptr;
};

using SerializationCallback = void (*)(const SerializationCommand& command,
                                       SerializationCommandContext& context);

// One command: a field (or an array or list field, a nested class followed by its nestedCount commands) or a
// serialization hook of the class.
struct SerializationCommand {
  SerializationCallback callback = nullptr;
  const zemra::FieldInfo* field = nullptr;
  const char* name = "";
  const zemra::ClassInfo* fieldClass = nullptr;
  // The field's class, or for an array or list the element class.
  const zemra::ClassInfo* valueClass = nullptr;
  uint32_t metaFlags = 0;
  // The value's kind, or the elements'; kNone for nested classes.
  ScriptValueKind kind = ScriptValueKind::kNone;
  bool isArrayOrList = false;
  int32_t nestedCount = 0;
  // Hooks: the class's implementation of OnBeforeSerialize or OnAfterDeserialize.
  const zemra::MethodInfo* hook = nullptr;
  bool beforeSerialize = false;
  bool afterDeserialize = false;
};

using SerializationCommandList = std::vector<SerializationCommand>;

// The four lists of one script class (read, write, type tree, remap), built together on the first transfer of
// any instance of the class and published into the class's ScriptAssetCache once; never changed afterwards,
// so any thread may run them.
class SerializationCommandCache {
 public:
  // The list of the key, building the cache first when the class has none; null without a cache record.
  // depthErrorReported tells whether the depth-limit message was logged already, and comes back set when it
  // was logged now.
  static const SerializationCommandList* GetOrBuild(ScriptAssetCache* cache, TransferCommandKey key,
                                                    bool& depthErrorReported);
  const SerializationCommandList* Find(TransferCommandKey key) const;
  static void Free(SerializationCommandCache* cache);

 private:
  struct Slot {
    TransferCommandKey key;
    SerializationCommandList commands;
  };
  std::array<Slot, 4> m_Slots;
};

// The commands of a class for one transfer kind: what a class without a cache record (or a test) builds for
// itself. The depth-limit message is logged unless depthErrorReported is set, which it then becomes.
template <class TransferFunction>
SerializationCommandList BuildSerializationCommands(const zemra::ClassInfo* klass, bool& depthErrorReported);

// Transfers the serialized fields of one script instance of the class with the transfer; the cache (may be
// null) supplies the class's lists.
template <class TransferFunction>
void TransferScriptInstance(TransferFunction& transfer, zemra::Object* instance,
                            const zemra::ClassInfo* klass, ScriptAssetCache* cache);

// Runs a list on an instance of its class.
template <class TransferFunction>
void ExecuteSerializationCommands(const SerializationCommandList& commands, TransferFunction& transfer,
                                  zemra::Object* instance, const zemra::ClassInfo* klass);
