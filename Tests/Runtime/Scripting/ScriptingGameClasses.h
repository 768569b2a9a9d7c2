#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Scripting/Runtime/Enumerator.h"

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

// The managed side of an engine record that is no engine object: its first field points back at the record.
class TrackedState : public zemra::Object {
  ZEMRA_CLASS(TrackedState, zemra::Object)

 public:
  zemra::IntPtr native;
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

// A script that answers messages; what each instance heard goes to the shared record.
class Listener : public ScriptBehaviour {
  ZEMRA_CLASS(Listener, ScriptBehaviour)

 public:
  explicit Listener(std::string label = "") : label(std::move(label)) {}
  void OnHit(int32_t damage);
  void Count(int32_t value);
  void Named(zemra::String* text);
  // Records like Named, then runs RelayHook (when set) with the text: a receiver that calls back out.
  void Relay(zemra::String* text);
  void Boom();
  void Fail();
  // Destroy the game object first, then throw, touch a field or return a coroutine.
  void BoomThenFail();
  void BoomThenTouch();
  zemra::Ref<zemra::IEnumerator> BoomThenBlink();
  zemra::Iterator Blink();

  std::string label;
};

// Three methods that call each other directly, as scripts do; the innermost throws or logs an error.
class Chain : public ScriptBehaviour {
  ZEMRA_CLASS(Chain, ScriptBehaviour)

 public:
  void Outer(bool raise);
  void Middle(bool raise);
  void Inner(bool raise);

 private:
  int m_Returns = 0;
};

// Classes for the script class cache: their methods only matter by name and signature.
class CoStarter : public ScriptBehaviour {
  ZEMRA_CLASS(CoStarter, ScriptBehaviour)

 public:
  zemra::Iterator Start();
  void Update() {}
};

class PlainStarter : public ScriptBehaviour {
  ZEMRA_CLASS(PlainStarter, ScriptBehaviour)

 public:
  void Start() {}
  void Update() {}
};

class DerivedStarter : public PlainStarter {
  ZEMRA_CLASS(DerivedStarter, PlainStarter)

 public:
  void Update() {}
};

// Every method has a signature the engine refuses.
class Misfit : public ScriptBehaviour {
  ZEMRA_CLASS(Misfit, ScriptBehaviour)

 public:
  zemra::Iterator Update();
  void Awake(int32_t /*unused*/) {}
  void OnGUI(int32_t /*unused*/) {}
  void OnGUIPlain() {}
  void OnTransformParentChanged(int32_t /*unused*/) {}
  void OnBecameVisible(int32_t /*a*/, int32_t /*b*/) {}
  void OnJointBreak(bool /*unused*/) {}
};

class AbstractScript : public ScriptBehaviour {
  ZEMRA_CLASS(AbstractScript, ScriptBehaviour)

 public:
  virtual void Pure() = 0;
};

// Records each engine call as "<script class> <method>" in HeardMessages.
class Lifecycle : public ScriptBehaviour {
  ZEMRA_CLASS(Lifecycle, ScriptBehaviour)

 public:
  void Awake() { Record("Awake"); }
  void OnEnable() { Record("OnEnable"); }
  void Start() { Record("Start"); }
  void FixedUpdate() { Record("FixedUpdate"); }
  void Update() { Record("Update"); }
  void LateUpdate() { Record("LateUpdate"); }
  void OnRenderObject() { Record("OnRenderObject"); }
  void OnDisable() { Record("OnDisable"); }
  void OnDestroy() { Record("OnDestroy"); }
  // Engine messages.
  void OnBecameVisible() { Record("OnBecameVisible"); }
  void OnWillRenderObject() { Record("OnWillRenderObject"); }
  void OnJointBreak(float force) {
    Record(("OnJointBreak " + std::to_string(static_cast<int>(force))).c_str());
  }
  // Targets of delayed invokes.
  void Ping() { Record("Ping"); }
  void Tag(int32_t /*unused*/) { Record("Tag"); }

 protected:
  void Record(const char* method);
};

// Coroutines recording each step; Await yields whatever handle the test put in awaited.
class Waiter : public Lifecycle {
  ZEMRA_CLASS(Waiter, Lifecycle)

 public:
  zemra::Iterator Frames(int32_t count);
  zemra::Iterator Seconds(float seconds);
  zemra::Iterator Fixed();
  zemra::Iterator EndOfFrame();
  zemra::Iterator Await();
  zemra::Iterator Nothing();
  zemra::Iterator Throwing();

  zemra::Ref<zemra::Object> awaited;
};

// The same script under another class, for rebinding.
class OtherLifecycle : public Lifecycle {
  ZEMRA_CLASS(OtherLifecycle, Lifecycle)
};

class FailingAwake : public Lifecycle {
  ZEMRA_CLASS(FailingAwake, Lifecycle)

 public:
  void Awake();
};

// Answers the neighbour modules' calls: the GUI pass, a camera's image effect, the audio filter, a collision.
class Hooked : public Lifecycle {
  ZEMRA_CLASS(Hooked, Lifecycle)

 public:
  void OnGUI();
  void OnRenderImage(RenderTexture* source, RenderTexture* destination);
  void OnAudioFilterRead(zemra::Array<float>* data, int32_t channels);
  void OnCollisionEnter(Collision* collision);

  bool failGUI = false;
};

// An audio filter whose channel count is 64-bit: refused.
class WideAudioFilter : public ScriptBehaviour {
  ZEMRA_CLASS(WideAudioFilter, ScriptBehaviour)

 public:
  void OnAudioFilterRead(zemra::Array<float>* /*data*/, int64_t /*channels*/) {}
};

// A script with serialized fields.
class Saved : public ScriptBehaviour {
  ZEMRA_CLASS(Saved, ScriptBehaviour)

 public:
  int32_t score = 0;
  zemra::Ref<zemra::String> title;
  zemra::Ref<zemra::Array<int32_t>> marks;
};

// A scripted asset that records its awake and enable as "Config <method>".
class Config : public ScriptableObject {
  ZEMRA_CLASS(Config, ScriptableObject)

 public:
  void Awake();
  void OnEnable();
};

// What the listeners heard, in order ("first OnHit 3").
std::vector<std::string>& HeardMessages();
void (*&RelayHook())(const std::string& text);

void RegisterGameAssembly(zemra::Image& image);

}  // namespace bridgetest
