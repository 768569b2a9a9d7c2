// The typed call boundary: every managed call from the engine passes typed arguments to RuntimeInvoke. Fuzzes
// the method, the argument count and each argument's kind; every call must run or raise, never read an
// argument as something it is not. Run it for a million calls:
//   build/fuzz/Fuzzers/orvex_runtime_invoke_fuzzer -runs=1000000
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"

namespace fuzz {

struct Extent {
  int32_t width = 0;
  double depth = 0.0;
};

}  // namespace fuzz

ZEMRA_VALUE_TYPE(fuzz::Extent);
ZEMRA_REFLECT_VALUE(fuzz::Extent, "Fuzz", "Extent") {}

namespace fuzz {

using namespace zemra;

// One method per shape of parameter the engine passes.
class Target : public Object {
  ZEMRA_CLASS(Target, Object)

 public:
  int32_t AddInt(int32_t value) { return total += value; }
  double Scale(double factor, float extra) { return factor * extra; }
  bool Flip(bool value) { return !value; }
  void Grow(Extent& extent) { extent.width += 1; }
  Extent Copy(Extent extent) { return extent; }
  int32_t Length(String* text) { return text != nullptr ? text->GetLength() : -1; }
  Ref<Target> Self(Target* other) { return other; }
  void Mixed(int32_t a, String* b, Extent& c, Object* d) {
    total += a + (b != nullptr ? 1 : 0) + c.width + (d != nullptr ? 1 : 0);
  }
  static int64_t Wide(int64_t value) { return value; }

  int32_t total = 0;
};

}  // namespace fuzz

ZEMRA_REFLECT(fuzz::Target, "Fuzz", "Target") {
  ZEMRA_METHOD(AddInt);
  ZEMRA_METHOD(Scale);
  ZEMRA_METHOD(Flip);
  ZEMRA_METHOD(Grow);
  ZEMRA_METHOD(Copy);
  ZEMRA_METHOD(Length);
  ZEMRA_METHOD(Self);
  ZEMRA_METHOD(Mixed);
  ZEMRA_METHOD(Wide);
}

namespace {

using namespace zemra;

int QuietConsole(int, const char*, va_list) {
  return 0;
}

// Values of every kind, each truthful about itself: the fuzzer mixes kinds, not bytes.
struct Pool {
  Ref<fuzz::Target> target = MakeRef<fuzz::Target>();
  Ref<String> text = String::FromUtf8("text");
  int32_t integer = 7;
  int64_t wide = 8;
  float single = 1.5f;
  double precise = 2.5;
  bool flag = true;
  uint8_t byte = 1;
  fuzz::Extent extent;

  std::vector<InvokeArgument> Arguments() {
    return {Arg(integer),
            Arg(wide),
            Arg(single),
            Arg(precise),
            Arg(flag),
            Arg(byte),
            Arg(extent),
            Arg(text),
            Arg(target),
            Arg(nullptr),
            InvokeArgument::Value(ClassOf<int32_t>(), nullptr)};
  }
};

Pool* g_Pool = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPrintfConsoleHook(&QuietConsole);
  RunRuntimeInitializeCallbacks();
  ScriptRuntime::Initialize("ZEMRA Root Domain", "v2.0.50727");
  ScriptRuntime::RegisterAssembly("Fuzz.dll", [](Image& image) {
    image.Add<fuzz::Extent>();
    image.Add<fuzz::Target>();
  });
  ScriptRuntime::OpenAssembly("Fuzz.dll");
  g_Pool = new Pool();
  return 0;
}

// Byte 0 picks the method, byte 1 the argument count, each further byte one argument's kind; bit 7 of
// byte 0 calls on a null target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::vector<const MethodInfo*>& methods = ClassOf<fuzz::Target>()->GetMethods();
  const MethodInfo* method = methods[data[0] % methods.size()];
  const std::vector<InvokeArgument> pool = g_Pool->Arguments();
  std::vector<InvokeArgument> arguments(data[1] % 6);
  for (size_t i = 0; i < arguments.size(); ++i)
    arguments[i] = pool[(2 + i < size ? data[2 + i] : 0) % pool.size()];
  Object* target = (data[0] & 0x80) != 0 ? nullptr : g_Pool->target.Get();
  Ref<Exception> exception;
  const Ref<Object> result = ScriptRuntime::RuntimeInvoke(method, target, arguments, &exception);
  if (exception && result) __builtin_trap();
  return 0;
}
