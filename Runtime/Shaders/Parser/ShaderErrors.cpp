#include "Runtime/Shaders/Parser/ShaderErrors.h"

#include <algorithm>
#include <tuple>

bool operator<(const ShaderError& a, const ShaderError& b) {
  return std::tie(a.warning, a.file, a.line, a.platform, a.message) <
         std::tie(b.warning, b.file, b.line, b.platform, b.message);
}

void ShaderErrors::AddError(const std::string& message, int line, bool warning, bool keep) {
  ShaderError error;
  error.message = message;
  error.line = line;
  error.warning = warning;
  error.keep = keep;
  m_Errors.insert(std::move(error));
}

bool ShaderErrors::HasErrors() const {
  return std::any_of(m_Errors.begin(), m_Errors.end(), [](const ShaderError& e) { return !e.warning; });
}

void ShaderErrors::Clear() {
  std::erase_if(m_Errors, [](const ShaderError& e) { return !e.keep; });
}
