#include "Tests/ScriptingApi/Core/SerializedScripts.h"

#include "Runtime/Scripting/Runtime/Image.h"
#include "Runtime/Scripting/Runtime/Reflect.h"

namespace fieldtest {

int32_t FieldRules::s_Shared = 0;

void Receiver::OnBeforeSerialize() {
  Calls().push_back("before " + std::to_string(value));
}

void Receiver::OnAfterDeserialize() {
  Calls().push_back("after " + std::to_string(value));
}

std::vector<std::string>& Receiver::Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void RegisterSerializedScripts(zemra::Image& image) {
  image.Add<Mood>();
  image.Add<Tiny>();
  image.Add<Wide>();
  image.Add<Stats>();
  image.Add<Item>();
  image.Add<Pong>();
  image.Add<Ping>();
  image.Add<FieldRules>();
  image.Add<PrivateByClass>();
  image.Add<DerivedPrivate>();
  image.Add<Golden>();
  image.Add<Everything>();
  image.Add<Receiver>();
  image.Add<Linker>();
  image.Add<Cycle>();
}

}  // namespace fieldtest

using namespace fieldtest;

ZEMRA_REFLECT_VALUE(Mood, "", "Mood") {}
ZEMRA_REFLECT_VALUE(Tiny, "", "Tiny") {}
ZEMRA_REFLECT_VALUE(Wide, "", "Wide") {}
ZEMRA_REFLECT_VALUE(Stats, "", "Stats") {
  r.Serializable();
  ZEMRA_FIELD(speed);
  ZEMRA_FIELD(level);
}
ZEMRA_REFLECT(Item, "", "Item") {
  r.Serializable();
  ZEMRA_FIELD(count);
  ZEMRA_FIELD(label);
  ZEMRA_FIELD(target);
  ZEMRA_FIELD(self);
}
ZEMRA_REFLECT(Pong, "", "Pong") {
  r.Serializable();
  ZEMRA_FIELD(depth);
  ZEMRA_FIELD(ping);
}
ZEMRA_REFLECT(Ping, "", "Ping") {
  r.Serializable();
  ZEMRA_FIELD(depth);
  ZEMRA_FIELD(pong);
}
ZEMRA_REFLECT(FieldRules, "", "FieldRules") {
  ZEMRA_FIELD(visible);
  ZEMRA_FIELD(hidden, zemra::kFieldPrivate);
  ZEMRA_FIELD(kept, zemra::kFieldPrivate).Attribute<OrvexEngine::SerializeField>();
  r.Field("shared", &FieldRules::s_Shared);
  ZEMRA_FIELD(fixed, zemra::kFieldPublic | zemra::kFieldInitOnly);
  ZEMRA_FIELD(skipped, zemra::kFieldPublic | zemra::kFieldNotSerialized);
  ZEMRA_FIELD(wide);
  ZEMRA_FIELD(letter);
  ZEMRA_FIELD(small);
  ZEMRA_FIELD(unsignedSmall);
  ZEMRA_FIELD(unsignedValue);
  ZEMRA_FIELD(huge);
  ZEMRA_FIELD(wideArray);
  ZEMRA_FIELD(longs);
  r.Field("dotted.name", &FieldRules::dotted);
  ZEMRA_FIELD(self);
  ZEMRA_FIELD(wideEnum);
  ZEMRA_FIELD(mood);
  ZEMRA_FIELD(tiny);
  ZEMRA_FIELD(item);
  ZEMRA_FIELD(anything);
}
ZEMRA_REFLECT(PrivateByClass, "", "PrivateByClass") {
  r.Attribute<OrvexEngine::SerializePrivateVariables>();
  ZEMRA_FIELD(secret, zemra::kFieldPrivate);
}
ZEMRA_REFLECT(DerivedPrivate, "", "DerivedPrivate") {
  ZEMRA_FIELD(own, zemra::kFieldPrivate);
}
ZEMRA_REFLECT(Golden, "", "Golden") {
  ZEMRA_FIELD(bytes);
  ZEMRA_FIELD(text);
  ZEMRA_FIELD(single);
  ZEMRA_FIELD(precise);
  ZEMRA_FIELD(matrix);
  ZEMRA_FIELD(flag);
  ZEMRA_FIELD(word);
}
ZEMRA_REFLECT(Everything, "", "Everything") {
  ZEMRA_FIELD(flag);
  ZEMRA_FIELD(byteValue);
  ZEMRA_FIELD(signedByte);
  ZEMRA_FIELD(number);
  ZEMRA_FIELD(real);
  ZEMRA_FIELD(precise);
  ZEMRA_FIELD(text);
  ZEMRA_FIELD(v2);
  ZEMRA_FIELD(v3);
  ZEMRA_FIELD(v4);
  ZEMRA_FIELD(rect);
  ZEMRA_FIELD(rotation);
  ZEMRA_FIELD(matrix);
  ZEMRA_FIELD(bounds);
  ZEMRA_FIELD(color);
  ZEMRA_FIELD(color32);
  ZEMRA_FIELD(layers);
  ZEMRA_FIELD(mood);
  ZEMRA_FIELD(tiny);
  ZEMRA_FIELD(target);
  ZEMRA_FIELD(stats);
  ZEMRA_FIELD(item);
  ZEMRA_FIELD(numbers);
  ZEMRA_FIELD(words);
  ZEMRA_FIELD(items);
  ZEMRA_FIELD(statsList);
  ZEMRA_FIELD(flags);
  ZEMRA_FIELD(shorts);
  ZEMRA_FIELD(letters);
  ZEMRA_FIELD(points);
  ZEMRA_FIELD(targets);
  ZEMRA_FIELD(hugeList);
  ZEMRA_FIELD(gradient);
  ZEMRA_FIELD(curve);
  ZEMRA_FIELD(gradients);
}
ZEMRA_REFLECT(Receiver, "", "Receiver") {
  r.Implements<OrvexEngine::ISerializationCallbackReceiver>();
  ZEMRA_METHOD(OnBeforeSerialize);
  ZEMRA_METHOD(OnAfterDeserialize);
  ZEMRA_FIELD(value);
}
ZEMRA_REFLECT(Linker, "", "Linker") {
  ZEMRA_FIELD(target);
  ZEMRA_FIELD(targets);
  ZEMRA_FIELD(item);
  ZEMRA_FIELD(stats);
  ZEMRA_FIELD(chain);
}
ZEMRA_REFLECT(Cycle, "", "Cycle") {
  ZEMRA_FIELD(ping);
}
