#pragma once

#include "Runtime/Scripting/ScriptFieldSerialization.h"

class BinaryWriteTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

// Shared by the command builder (which decides what each field gets) and the transfer kinds (which supply the
// callbacks a command of each shape runs).

// The callbacks of one transfer kind, by command shape.
struct SerializationCallbacks {
  std::array<SerializationCallback, kScriptValueKindCount> values{};  // a field of that kind
  std::array<SerializationCallback, kScriptValueKindCount> arrays{};  // an array or list of that kind
  SerializationCallback nestedClass = nullptr;                        // followed by the class's commands
  SerializationCallback nestedClassArray = nullptr;  // followed by the element class's commands
  SerializationCallback hook = nullptr;
};

// The callbacks of the transfer kind, defined with the kinds.
template <class TransferFunction>
const SerializationCallbacks& GetSerializationCallbacks();

// Appends the commands of the class (base classes first, then its own fields, between its hooks) for a
// kind's key; logs the depth-limit message once, tracked by depthErrorReported.
void BuildSerializationCommandList(const SerializationCallbacks& callbacks, TransferCommandKey key,
                                   const zemra::ClassInfo* klass, SerializationCommandList& commands,
                                   bool& depthErrorReported);

// The key of a transfer kind's list in a class's cache.
template <class TransferFunction>
inline constexpr TransferCommandKey kStandardCommandsKey = kReadCommandsKey;
template <>
inline constexpr TransferCommandKey kStandardCommandsKey<BinaryWriteTransfer> = kWriteCommandsKey;
template <>
inline constexpr TransferCommandKey kStandardCommandsKey<TypeTreeTransfer> = kTypeTreeCommandsKey;
template <>
inline constexpr TransferCommandKey kStandardCommandsKey<PPtrRemapTransfer> = kRemapCommandsKey;
