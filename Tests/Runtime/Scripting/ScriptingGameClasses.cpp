#include "Tests/Runtime/Scripting/ScriptingGameClasses.h"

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

void RegisterGameAssembly(zemra::Image& image) {
  image.Add<Camera>();
  image.Add<Settings>();
  image.Add<Helper>();
  image.Add<Pinger>();
  image.Add<LoudPinger>();
  image.Add<Worker>();
}

}  // namespace bridgetest
