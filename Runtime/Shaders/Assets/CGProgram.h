#pragma once

#include <string>

#include "Runtime/Objects/TextAsset.h"

// A text asset kept so that data files holding objects of its class still load; nothing uses its text.
// Its two strings are not serialized: its stream is exactly a text asset's.
class CGProgram : public TextAsset {
  ORVEX_CLASS(CGProgram, TextAsset)

 public:
  CGProgram(MemLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

  const std::string& GetShaderNameString() const { return m_ShaderName; }

 private:
  std::string m_ProgramText;
  std::string m_ShaderName;
};
