#include "Tests/Runtime/Scripting/Runtime/RuntimeTestSupport.h"

#include <mutex>

#include "Runtime/Core/Threads/Thread.h"

namespace zemra::test {

void StartRuntime() {
  static std::once_flag once;
  std::call_once(once, [] { ScriptRuntime::Initialize("ZEMRA Root Domain", "v2.0.50727"); });
}

Image* OpenImage(const char* fileName, AssemblyRegistration registration) {
  ScriptRuntime::RegisterAssembly(fileName, registration);
  return ScriptRuntime::OpenAssembly(fileName);
}

void RunOnThread(const std::function<void()>& work) {
  Thread thread;
  ASSERT_TRUE(thread.Run(
      [](void* data) {
        (*static_cast<const std::function<void()>*>(data))();
        return 0;
      },
      const_cast<std::function<void()>*>(&work)));
  thread.WaitForExit(false);
}

}  // namespace zemra::test
