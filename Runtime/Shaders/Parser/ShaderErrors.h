#pragma once

#include <set>
#include <string>

// One message about a shader's source: from the lexer, the parser or the runtime build.
struct ShaderError {
  std::string message;
  std::string messageDetails;
  std::string file;
  int platform = -1;
  int line = 0;
  bool warning = false;
  // Messages kept by ShaderErrors::Clear; every message of the shader kit leaves it false.
  bool keep = false;

  // Errors before warnings, then by file, line, platform and message; equal records are one.
  friend bool operator<(const ShaderError& a, const ShaderError& b);
};

// The ordered, duplicate-free list of messages a parse and build produce. Collected, never thrown.
class ShaderErrors {
 public:
  void AddError(const std::string& message, int line, bool warning, bool keep = false);
  bool HasErrors() const;
  // Removes every record whose keep flag is clear.
  void Clear();

  const std::set<ShaderError>& GetErrors() const { return m_Errors; }
  bool Empty() const { return m_Errors.empty(); }

 private:
  std::set<ShaderError> m_Errors;
};
