#pragma once

#include <cstdint>

#include "Tests/Runtime/Scripting/ScriptingTestSupport.h"

// Script classes of the test game assembly ("Assembly-CSharp.dll", no namespace).
namespace bridgetest {

// A script named like an engine class.
class Camera : public ScriptBehaviour {
  ZEMRA_CLASS(Camera, ScriptBehaviour)
};

class Settings : public ScriptableObject {
  ZEMRA_CLASS(Settings, ScriptableObject)
};

// Not an engine object at all.
class Helper : public zemra::Object {
  ZEMRA_CLASS(Helper, zemra::Object)
};

// Overloads for the method search: the first registered wins.
class Pinger : public ScriptBehaviour {
  ZEMRA_CLASS(Pinger, ScriptBehaviour)

 public:
  int32_t PingWith(int32_t value) { return value; }
  int32_t Ping() { return 1; }
  static int32_t PingStatic() { return 2; }
};

class LoudPinger : public Pinger {
  ZEMRA_CLASS(LoudPinger, Pinger)

 public:
  int32_t PingTwice(int32_t a, int32_t b) { return a + b; }
};

// Methods the invocation tests call.
class Worker : public ScriptBehaviour {
  ZEMRA_CLASS(Worker, ScriptBehaviour)

 public:
  void Fail() { throw zemra::ArgumentException("boom"); }
  bool IsReady() { return ready; }
  int32_t Sum(int32_t a, int32_t b, int32_t c) { return a + b + c; }
  float Scale(float value) { return value * 2.0f; }
  int32_t Count(int32_t value) { return value; }
  zemra::Ref<zemra::String> Echo(zemra::String* text) { return text; }
  bool Negate(bool value) { return !value; }

  bool ready = true;
};

void RegisterGameAssembly(zemra::Image& image);

}  // namespace bridgetest
