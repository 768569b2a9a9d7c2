#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/List.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Gradient.h"
#include "ScriptingApi/Core/LayerMask.h"
#include "ScriptingApi/Core/ScriptBehaviour.h"
#include "ScriptingApi/Core/Serialization.h"
#include "ScriptingApi/Math/Bounds.h"
#include "ScriptingApi/Math/Color.h"
#include "ScriptingApi/Math/Color32.h"
#include "ScriptingApi/Math/Matrix4x4.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/Rect.h"
#include "ScriptingApi/Math/Vector2.h"
#include "ScriptingApi/Math/Vector3.h"
#include "ScriptingApi/Math/Vector4.h"

// Game scripts whose fields the serialization tests save, load, describe and remap (game assembly, no
// namespace).
namespace fieldtest {

enum class Mood : int32_t { kCalm = 0, kAngry = 7 };
enum class Tiny : uint8_t { kNone = 0, kSome = 200 };
enum class Wide : int64_t { kFar = 1 };

}  // namespace fieldtest

ZEMRA_VALUE_TYPE(fieldtest::Mood);
ZEMRA_VALUE_TYPE(fieldtest::Tiny);
ZEMRA_VALUE_TYPE(fieldtest::Wide);

namespace fieldtest {

// A serializable struct and a serializable class, as scripts nest them.
struct Stats {
  float speed = 0.0f;
  int32_t level = 0;
};

}  // namespace fieldtest

ZEMRA_VALUE_TYPE(fieldtest::Stats);

namespace fieldtest {

class Item : public zemra::Object {
  ZEMRA_CLASS(Item, zemra::Object)

 public:
  int32_t count = 0;
  zemra::Ref<zemra::String> label;
  zemra::Ref<OrvexEngine::Object> target;
  zemra::Ref<Item> self;  // its own class, no engine object: never serialized
};

// Two serializable classes that hold each other: nesting must stop.
class Ping;
class Pong : public zemra::Object {
  ZEMRA_CLASS(Pong, zemra::Object)

 public:
  int32_t depth = 0;
  zemra::Ref<Ping> ping;
};
class Ping : public zemra::Object {
  ZEMRA_CLASS(Ping, zemra::Object)

 public:
  int32_t depth = 0;
  zemra::Ref<Pong> pong;
};

// Which fields are serialized.
class FieldRules : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(FieldRules, OrvexEngine::ScriptBehaviour)

 public:
  int32_t visible = 0;
  int32_t hidden = 0;
  int32_t kept = 0;
  static int32_t s_Shared;
  int32_t fixed = 0;
  int32_t skipped = 0;
  int64_t wide = 0;
  char16_t letter = 0;
  int16_t small = 0;
  uint16_t unsignedSmall = 0;
  uint32_t unsignedValue = 0;
  uint64_t huge = 0;
  zemra::Ref<zemra::Array<int64_t>> wideArray;
  zemra::Ref<zemra::List<int64_t>> longs;
  int32_t dotted = 0;
  zemra::Ref<FieldRules> self;
  Wide wideEnum = Wide::kFar;
  Mood mood = Mood::kCalm;
  Tiny tiny = Tiny::kNone;
  zemra::Ref<Item> item;
  zemra::Ref<zemra::Object> anything;
};

// SerializePrivateVariables covers the fields of the class that carries it, not those of a derived class.
class PrivateByClass : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(PrivateByClass, OrvexEngine::ScriptBehaviour)

 public:
  int32_t secret = 0;
};
class DerivedPrivate : public PrivateByClass {
  ZEMRA_CLASS(DerivedPrivate, PrivateByClass)

 public:
  int32_t own = 0;
};

// Fields with known bytes.
class Golden : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(Golden, OrvexEngine::ScriptBehaviour)

 public:
  zemra::Ref<zemra::Array<uint8_t>> bytes;
  zemra::Ref<zemra::String> text;
  uint8_t single = 0;
  double precise = 0.0;
  OrvexEngine::Matrix4x4 matrix;
  bool flag = false;
  zemra::Ref<zemra::String> word;
};

// One field of every kind.
class Everything : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(Everything, OrvexEngine::ScriptBehaviour)

 public:
  bool flag = false;
  uint8_t byteValue = 0;
  int8_t signedByte = 0;
  int32_t number = 0;
  float real = 0.0f;
  double precise = 0.0;
  zemra::Ref<zemra::String> text;
  OrvexEngine::Vector2 v2;
  OrvexEngine::Vector3 v3;
  OrvexEngine::Vector4 v4;
  OrvexEngine::Rect rect;
  OrvexEngine::Quaternion rotation;
  OrvexEngine::Matrix4x4 matrix;
  OrvexEngine::Bounds bounds;
  OrvexEngine::Color color;
  OrvexEngine::Color32 color32;
  OrvexEngine::LayerMask layers;
  Mood mood = Mood::kCalm;
  Tiny tiny = Tiny::kNone;
  zemra::Ref<OrvexEngine::Object> target;
  Stats stats;
  zemra::Ref<Item> item;
  zemra::Ref<zemra::Array<int32_t>> numbers;
  zemra::Ref<zemra::List<zemra::String>> words;
  zemra::Ref<zemra::Array<Item>> items;
  zemra::Ref<zemra::List<Stats>> statsList;
  zemra::Ref<zemra::Array<bool>> flags;
  zemra::Ref<zemra::List<int16_t>> shorts;
  zemra::Ref<zemra::List<char16_t>> letters;
  zemra::Ref<zemra::Array<OrvexEngine::Vector3>> points;
  zemra::Ref<zemra::Array<OrvexEngine::Object>> targets;
  zemra::Ref<zemra::List<uint64_t>> hugeList;
  zemra::Ref<OrvexEngine::Gradient> gradient;
  zemra::Ref<OrvexEngine::AnimationCurve> curve;
  zemra::Ref<zemra::Array<OrvexEngine::Gradient>> gradients;
};

// Told before its fields are written and after they were read.
class Receiver final : public OrvexEngine::ScriptBehaviour,
                       public OrvexEngine::ISerializationCallbackReceiver {
  ZEMRA_CLASS(Receiver, OrvexEngine::ScriptBehaviour)

 public:
  void OnBeforeSerialize() override;
  void OnAfterDeserialize() override;
  static std::vector<std::string>& Calls();

  int32_t value = 0;
};

// References for the remap: alone, in an array, in a nested class; and a struct of plain values.
class Linker : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(Linker, OrvexEngine::ScriptBehaviour)

 public:
  zemra::Ref<OrvexEngine::Object> target;
  zemra::Ref<zemra::Array<OrvexEngine::Object>> targets;
  zemra::Ref<Item> item;
  Stats stats;
  zemra::Ref<Ping> chain;  // no references inside: no remap command
};

// Nesting that never ends.
class Cycle : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(Cycle, OrvexEngine::ScriptBehaviour)

 public:
  zemra::Ref<Ping> ping;
};

void RegisterSerializedScripts(zemra::Image& image);

}  // namespace fieldtest
