#include "Tests/Support/GLCallRecorder.h"

#include <algorithm>
#include <sstream>
#include <type_traits>

#include "Runtime/GfxDevice/OpenGLESCommon/GLESCaps.h"

namespace {

GLCallRecorder* g_Current = nullptr;
std::string g_FakeExtensions;
PFNGLGETSTRINGPROC g_RealGetString = nullptr;

template <class T>
int64_t AsInteger(T value) {
  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
    return static_cast<int64_t>(value);
  else
    return 0;
}

template <auto Member>
struct Trampoline;

template <class R, class... A, R (*GLFunctions::*Member)(A...)>
struct Trampoline<Member> {
  static const char* name;
  static R Call(A... args) {
    GLCallRecorder* recorder = GLCallRecorder::Current();
    recorder->Record(name, {AsInteger(args)...});
    return (recorder->Forward().*Member)(args...);
  }
};

template <class R, class... A, R (*GLFunctions::*Member)(A...)>
const char* Trampoline<Member>::name = nullptr;

const GLubyte* FakeGetString(GLenum name) {
  if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>(g_FakeExtensions.c_str());
  return g_RealGetString(name);
}

}  // namespace

GLCallRecorder::GLCallRecorder() : m_Saved(gGL), m_Forward(gGL), m_Previous(g_Current) {
  g_Current = this;
#define ORVEX_GL_WRAP_ENTRY(type, entry)                                                   \
  if (gGL.entry != nullptr) {                                                              \
    Trampoline<&GLFunctions::entry>::name = #entry;                                        \
    gGL.entry = &Trampoline<&GLFunctions::entry>::Call;                                    \
  }
  ORVEX_GL_CORE_FUNCTIONS(ORVEX_GL_WRAP_ENTRY)
  ORVEX_GL_OPTIONAL_FUNCTIONS(ORVEX_GL_WRAP_ENTRY)
#undef ORVEX_GL_WRAP_ENTRY
}

GLCallRecorder::~GLCallRecorder() {
  gGL = m_Saved;
  g_Current = m_Previous;
}

GLCallRecorder* GLCallRecorder::Current() {
  return g_Current;
}

int GLCallRecorder::Count(const std::string& name) const {
  return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(), [&](const Call& call) { return call.name == name; }));
}

int GLCallRecorder::Count(const std::string& name, int64_t first) const {
  return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(), [&](const Call& call) {
    return call.name == name && !call.args.empty() && call.args[0] == first;
  }));
}

ScopedFakeExtensions::ScopedFakeExtensions(GLCallRecorder& recorder, const std::vector<std::string>& add,
                                           const std::vector<std::string>& remove)
    : m_Recorder(recorder), m_RealGetString(recorder.Forward().GetString) {
  g_RealGetString = m_RealGetString;
  std::istringstream words(reinterpret_cast<const char*>(g_RealGetString(GL_EXTENSIONS)));
  std::string word;
  g_FakeExtensions.clear();
  while (words >> word)
    if (std::find(remove.begin(), remove.end(), word) == remove.end()) g_FakeExtensions += word + " ";
  for (const std::string& extension : add)
    g_FakeExtensions += extension + " ";
  if (!g_FakeExtensions.empty()) g_FakeExtensions.pop_back();
  recorder.Forward().GetString = &FakeGetString;
  ResetGLExtensionCache();
}

ScopedFakeExtensions::~ScopedFakeExtensions() {
  m_Recorder.Forward().GetString = m_RealGetString;
  ResetGLExtensionCache();
}
