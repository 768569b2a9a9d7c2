#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

// Counts every call the engine makes through the GL function table, with its integer arguments, while it
// lives. Calls go on to `Forward()`, a copy of the table taken at construction, whose entries a test may
// replace to fake the driver (extension strings, extension entry points). The table is restored at the end.
class GLCallRecorder {
 public:
  struct Call {
    std::string name;  // without the "gl" prefix, as the table names it: "Disable", "BindTexture"
    std::vector<int64_t> args;  // integer and enum arguments; pointers and floats as 0
  };

  GLCallRecorder();
  ~GLCallRecorder();
  GLCallRecorder(const GLCallRecorder&) = delete;
  GLCallRecorder& operator=(const GLCallRecorder&) = delete;

  GLFunctions& Forward() { return m_Forward; }
  const std::vector<Call>& Calls() const { return m_Calls; }
  void Clear() { m_Calls.clear(); }
  int Count(const std::string& name) const;
  // Calls of `name` whose first argument is `first`.
  int Count(const std::string& name, int64_t first) const;

  void Record(const char* name, std::vector<int64_t> args) { m_Calls.push_back({name, std::move(args)}); }
  static GLCallRecorder* Current();

 private:
  GLFunctions m_Saved;
  GLFunctions m_Forward;
  std::vector<Call> m_Calls;
  GLCallRecorder* m_Previous;
};

// Replaces the driver's extension string (and clears the engine's cached copy) while it lives: extensions
// can be added and removed by name.
class ScopedFakeExtensions {
 public:
  ScopedFakeExtensions(GLCallRecorder& recorder, const std::vector<std::string>& add,
                       const std::vector<std::string>& remove);
  ~ScopedFakeExtensions();
  ScopedFakeExtensions(const ScopedFakeExtensions&) = delete;
  ScopedFakeExtensions& operator=(const ScopedFakeExtensions&) = delete;

 private:
  GLCallRecorder& m_Recorder;
  PFNGLGETSTRINGPROC m_RealGetString;
};
