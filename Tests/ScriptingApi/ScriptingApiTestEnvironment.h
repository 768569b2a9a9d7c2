#pragma once

#include <string>
#include <vector>

#include "Runtime/Scripting/Runtime/Ref.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/ScriptBehaviour.h"
#include "ScriptingApi/Core/ScriptableObject.h"

// The managed API tests run against the real engine: the object core and the script runtime start once per
// binary as the player starts them (every internal call registered, the engine assembly "OrvexEngine.dll"
// and a small game assembly "Assembly-CSharp.dll" with the scripts below), and a scripting manager over the
// two assemblies stays in its context slot.
namespace apitest {

inline std::string Text(const zemra::Ref<zemra::String>& text) {
  return zemra::String::ToUtf8(text.Get());
}

inline zemra::Ref<zemra::String> Managed(const char* text) {
  return zemra::String::FromUtf8(text);
}

// A game script that records the messages it receives.
class Recorder : public OrvexEngine::ScriptBehaviour {
  ZEMRA_CLASS(Recorder, OrvexEngine::ScriptBehaviour)

 public:
  void Ping(zemra::Object* value);
  static std::vector<std::string>& Heard();
};

// A second script deriving from the first.
class LoudRecorder : public Recorder {
  ZEMRA_CLASS(LoudRecorder, Recorder)
};

// A scripted asset.
class Preset : public OrvexEngine::ScriptableObject {
  ZEMRA_CLASS(Preset, OrvexEngine::ScriptableObject)
};

}  // namespace apitest
