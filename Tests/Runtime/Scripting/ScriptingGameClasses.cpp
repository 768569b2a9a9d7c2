#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/Runtime/Reflect.h"

namespace bridgetest {

ZEMRA_REFLECT(Camera, "", "Camera") {}
ZEMRA_REFLECT(Settings, "", "Settings") {}
ZEMRA_REFLECT(Helper, "", "Helper") {}

ZEMRA_REFLECT(Pinger, "", "Pinger") {
  r.Method("Ping", &Pinger::PingWith);
  r.Method("Ping", &Pinger::PingStatic);
  r.Method("Ping", &Pinger::Ping);
}

ZEMRA_REFLECT(LoudPinger, "", "LoudPinger") {
  r.Method("Ping", &LoudPinger::PingTwice);
}

ZEMRA_REFLECT(Worker, "", "Worker") {
  r.Method("Fail", &Worker::Fail);
  r.Method("IsReady", &Worker::IsReady);
  r.Method("Sum", &Worker::Sum);
  r.Method("Scale", &Worker::Scale);
  r.Method("Count", &Worker::Count);
  r.Method("Echo", &Worker::Echo);
  r.Method("Negate", &Worker::Negate);
}

std::vector<std::string>& HeardMessages() {
  static std::vector<std::string> heard;
  return heard;
}

void Listener::OnHit(int32_t damage) {
  HeardMessages().push_back(label + " OnHit " + std::to_string(damage));
}

void Listener::Count(int32_t value) {
  HeardMessages().push_back(label + " Count " + std::to_string(value));
}

void Listener::Named(zemra::String* text) {
  HeardMessages().push_back(label + " Named " + zemra::String::ToUtf8(text));
}

void (*&RelayHook())(const std::string& text) {
  static void (*hook)(const std::string&) = nullptr;
  return hook;
}

void Listener::Relay(zemra::String* text) {
  const std::string utf8 = zemra::String::ToUtf8(text);
  HeardMessages().push_back(label + " Relay " + utf8);
  if (RelayHook() != nullptr) RelayHook()(utf8);
}

void Listener::Boom() {
  HeardMessages().push_back(label + " Boom");
  // The script destroys the game object it lives on.
  auto* behaviour = static_cast<Orvex::Component*>(GetCachedPtr());
  DestroyObjectImmediate(behaviour->GetGameObject());
}

void Listener::Fail() {
  HeardMessages().push_back(label + " Fail");
  throw zemra::InvalidOperationException("listener failed");
}

void Listener::BoomThenFail() {
  Boom();
  throw zemra::InvalidOperationException("failed after destroying itself");
}

void Listener::BoomThenTouch() {
  Boom();
  label += " touched";
  HeardMessages().push_back(label);
}

zemra::Ref<zemra::IEnumerator> Listener::BoomThenBlink() {
  Boom();
  return Blink();
}

zemra::Iterator Listener::Blink() {
  HeardMessages().push_back(label + " Blink started");
  co_yield nullptr;
  HeardMessages().push_back(label + " Blink resumed");
}

ZEMRA_REFLECT(Listener, "", "Listener") {
  r.Method("OnHit", &Listener::OnHit);
  r.Method("Count", &Listener::Count);
  r.Method("Named", &Listener::Named);
  r.Method("Relay", &Listener::Relay);
  r.Method("Boom", &Listener::Boom);
  r.Method("Fail", &Listener::Fail);
  r.Method("Blink", &Listener::Blink);
  ZEMRA_METHOD(BoomThenFail);
  ZEMRA_METHOD(BoomThenTouch);
  ZEMRA_METHOD(BoomThenBlink);
}

// An optimiser may inline a method into its caller or turn its last call into a jump, and either takes the
// method's frame off the native stack the traces are read from. The chain keeps every frame: its methods are
// never inlined and count the calls that came back, so no call is the last thing a method does.
[[gnu::noinline]] void Chain::Outer(bool raise) {
  Middle(raise);
  ++m_Returns;
}

[[gnu::noinline]] void Chain::Middle(bool raise) {
  Inner(raise);
  ++m_Returns;
}

[[gnu::noinline]] void Chain::Inner(bool raise) {
  if (raise) throw zemra::InvalidOperationException("thrown three calls deep");
  ErrorString("logged three calls deep");
}

ZEMRA_REFLECT(Chain, "", "Chain") {
  ZEMRA_METHOD(Outer);
  ZEMRA_METHOD(Middle);
  ZEMRA_METHOD(Inner);
}

zemra::Iterator CoStarter::Start() {
  co_yield nullptr;
}

ZEMRA_REFLECT(CoStarter, "", "CoStarter") {
  ZEMRA_METHOD(Start);
  ZEMRA_METHOD(Update);
}

ZEMRA_REFLECT(PlainStarter, "", "PlainStarter") {
  ZEMRA_METHOD(Start);
  ZEMRA_METHOD(Update);
}

ZEMRA_REFLECT(DerivedStarter, "", "DerivedStarter") {
  ZEMRA_METHOD(Update);
}

zemra::Iterator Misfit::Update() {
  co_yield nullptr;
}

// The overload with a parameter comes first, so it is the OnGUI the engine sees.
ZEMRA_REFLECT(Misfit, "", "Misfit") {
  ZEMRA_METHOD(Update);
  ZEMRA_METHOD(Awake);
  r.Method("OnGUI", &Misfit::OnGUI);
  r.Method("OnGUI", &Misfit::OnGUIPlain);
  ZEMRA_METHOD(OnTransformParentChanged);
  ZEMRA_METHOD(OnBecameVisible);
  ZEMRA_METHOD(OnJointBreak);
}

ZEMRA_REFLECT(AbstractScript, "", "AbstractScript") {}

void Lifecycle::Record(const char* method) {
  HeardMessages().push_back(std::string(GetClass()->GetName()) + " " + method);
}

ZEMRA_REFLECT(Lifecycle, "", "Lifecycle") {
  ZEMRA_METHOD(Awake);
  ZEMRA_METHOD(OnEnable);
  ZEMRA_METHOD(Start);
  ZEMRA_METHOD(FixedUpdate);
  ZEMRA_METHOD(Update);
  ZEMRA_METHOD(LateUpdate);
  ZEMRA_METHOD(OnRenderObject);
  ZEMRA_METHOD(OnDisable);
  ZEMRA_METHOD(OnDestroy);
  ZEMRA_METHOD(OnBecameVisible);
  ZEMRA_METHOD(OnWillRenderObject);
  ZEMRA_METHOD(OnJointBreak);
  ZEMRA_METHOD(Ping);
  ZEMRA_METHOD(Tag);
}

zemra::Iterator Waiter::Frames(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    Record(("Frames " + std::to_string(i)).c_str());
    co_yield nullptr;
  }
  Record("Frames done");
}

zemra::Iterator Waiter::Seconds(float seconds) {
  co_yield zemra::MakeRef<WaitForSeconds>(seconds);
  Record("Seconds done");
}

zemra::Iterator Waiter::Fixed() {
  co_yield zemra::MakeRef<WaitForFixedUpdate>();
  Record("Fixed done");
}

zemra::Iterator Waiter::EndOfFrame() {
  co_yield zemra::MakeRef<WaitForEndOfFrame>();
  Record("EndOfFrame done");
}

zemra::Iterator Waiter::Await() {
  co_yield awaited;
  Record("Await done");
}

zemra::Iterator Waiter::Nothing() {
  Record("Nothing");
  co_return;
}

zemra::Iterator Waiter::Throwing() {
  co_yield nullptr;
  throw zemra::InvalidOperationException("step failed");
}

ZEMRA_REFLECT(Waiter, "", "Waiter") {
  ZEMRA_METHOD(Frames);
  ZEMRA_METHOD(Seconds);
  ZEMRA_METHOD(Fixed);
  ZEMRA_METHOD(EndOfFrame);
  ZEMRA_METHOD(Await);
  ZEMRA_METHOD(Nothing);
  ZEMRA_METHOD(Throwing);
}

ZEMRA_REFLECT(OtherLifecycle, "", "OtherLifecycle") {}

void FailingAwake::Awake() {
  Record("Awake");
  throw zemra::InvalidOperationException("awake failed");
}

ZEMRA_REFLECT(FailingAwake, "", "FailingAwake") {
  ZEMRA_METHOD(Awake);
}

void Hooked::OnGUI() {
  Record("OnGUI");
  if (failGUI) throw zemra::InvalidOperationException("GUI failed");
}

void Hooked::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
  Record(source == nullptr && destination == nullptr ? "OnRenderImage" : "OnRenderImage with images");
}

void Hooked::OnAudioFilterRead(zemra::Array<float>* data, int32_t channels) {
  Record(("OnAudioFilterRead " + std::to_string(data != nullptr ? data->GetLength() : 0) + " " +
          std::to_string(channels))
             .c_str());
}

void Hooked::OnCollisionEnter(Collision* collision) {
  Record(collision != nullptr ? "OnCollisionEnter with a collision" : "OnCollisionEnter without one");
}

ZEMRA_REFLECT(Hooked, "", "Hooked") {
  ZEMRA_METHOD(OnGUI);
  ZEMRA_METHOD(OnRenderImage);
  ZEMRA_METHOD(OnAudioFilterRead);
  ZEMRA_METHOD(OnCollisionEnter);
}

ZEMRA_REFLECT(Saved, "", "Saved") {
  ZEMRA_FIELD(score);
  ZEMRA_FIELD(title);
  ZEMRA_FIELD(marks);
}

ZEMRA_REFLECT(WideAudioFilter, "", "WideAudioFilter") {
  ZEMRA_METHOD(OnAudioFilterRead);
}

void Config::Awake() {
  HeardMessages().emplace_back("Config Awake");
}

void Config::OnEnable() {
  HeardMessages().emplace_back("Config OnEnable");
}

ZEMRA_REFLECT(Config, "", "Config") {
  ZEMRA_METHOD(Awake);
  ZEMRA_METHOD(OnEnable);
}

ZEMRA_REFLECT(TrackedState, "", "TrackedState") {
  ZEMRA_FIELD(native);
}

void RegisterGameAssembly(zemra::Image& image) {
  image.Add<Camera>();
  image.Add<Settings>();
  image.Add<Helper>();
  image.Add<TrackedState>();
  image.Add<Pinger>();
  image.Add<LoudPinger>();
  image.Add<Worker>();
  image.Add<Listener>();
  image.Add<Chain>();
  image.Add<CoStarter>();
  image.Add<PlainStarter>();
  image.Add<DerivedStarter>();
  image.Add<Misfit>();
  image.Add<AbstractScript>();
  image.Add<Lifecycle>();
  image.Add<Waiter>();
  image.Add<OtherLifecycle>();
  image.Add<FailingAwake>();
  image.Add<Config>();
  image.Add<Hooked>();
  image.Add<WideAudioFilter>();
  image.Add<Saved>();
}

}  // namespace bridgetest
