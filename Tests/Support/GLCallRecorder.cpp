#include "Tests/Support/GLCallRecorder.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <type_traits>

#include "Runtime/GfxDevice/OpenGLESCommon/GLESCaps.h"

namespace {

GLCallRecorder* g_Current = nullptr;
std::map<GLenum, std::optional<std::string>> g_FakeStrings;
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
  const auto fake = g_FakeStrings.find(name);
  if (fake == g_FakeStrings.end()) return g_RealGetString(name);
  return fake->second ? reinterpret_cast<const GLubyte*>(fake->second->c_str()) : nullptr;
}

}  // namespace

GLCallRecorder::GLCallRecorder() : m_Saved(gGL), m_Forward(gGL), m_Previous(g_Current) {
  g_Current = this;
#define ORVEX_GL_WRAP_ENTRY(type, entry)                \
  if (gGL.entry != nullptr) {                           \
    Trampoline<& GLFunctions::entry>::name = #entry;    \
    gGL.entry = &Trampoline<&GLFunctions::entry>::Call; \
  }
  ORVEX_GL_CORE_FUNCTIONS(ORVEX_GL_WRAP_ENTRY)
  ORVEX_GL_OPTIONAL_FUNCTIONS(ORVEX_GL_WRAP_ENTRY)
  ORVEX_GL_ES3_FUNCTIONS(ORVEX_GL_WRAP_ENTRY)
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
  return static_cast<int>(
      std::count_if(m_Calls.begin(), m_Calls.end(), [&](const Call& call) { return call.name == name; }));
}

int GLCallRecorder::Count(const std::string& name, int64_t first) const {
  return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(), [&](const Call& call) {
    return call.name == name && !call.args.empty() && call.args[0] == first;
  }));
}

ScopedFakeGLStrings::ScopedFakeGLStrings(GLCallRecorder& recorder) {
  g_RealGetString = recorder.Forward().GetString;
  g_FakeStrings.clear();
  recorder.Forward().GetString = &FakeGetString;
  ResetGLExtensionCache();
}

ScopedFakeGLStrings::~ScopedFakeGLStrings() {
  if (GLCallRecorder* recorder = GLCallRecorder::Current()) recorder->Forward().GetString = g_RealGetString;
  g_FakeStrings.clear();
  ResetGLExtensionCache();
}

void ScopedFakeGLStrings::EditExtensions(const std::vector<std::string>& add,
                                         const std::vector<std::string>& remove) {
  std::istringstream words(reinterpret_cast<const char*>(g_RealGetString(GL_EXTENSIONS)));
  std::string text, word;
  while (words >> word)
    if (std::find(remove.begin(), remove.end(), word) == remove.end()) text += word + " ";
  for (const std::string& extension : add)
    text += extension + " ";
  if (!text.empty()) text.pop_back();
  g_FakeStrings[GL_EXTENSIONS] = text;
  ResetGLExtensionCache();
}

void ScopedFakeGLStrings::Set(GLenum name, const char* text) {
  g_FakeStrings[name] = text != nullptr ? std::optional<std::string>(text) : std::nullopt;
  ResetGLExtensionCache();
}
