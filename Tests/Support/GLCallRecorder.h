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
    std::string name;           // without the "gl" prefix, as the table names it: "Disable", "BindTexture"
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

// Replaces strings the driver reports (and clears the engine's cached extension string) while it lives.
class ScopedFakeGLStrings {
 public:
  explicit ScopedFakeGLStrings(GLCallRecorder& recorder);
  ~ScopedFakeGLStrings();
  ScopedFakeGLStrings(const ScopedFakeGLStrings&) = delete;
  ScopedFakeGLStrings& operator=(const ScopedFakeGLStrings&) = delete;

  // The driver's extensions with some added and some removed, by name.
  void EditExtensions(const std::vector<std::string>& add, const std::vector<std::string>& remove);
  // A null text makes the driver answer null.
  void Set(GLenum name, const char* text);
};
