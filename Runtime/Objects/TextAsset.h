#pragma once

#include <string>

#include "Runtime/Objects/NamedObject.h"

// An uninterpreted block of text or bytes carried from the project into the game; the base of the shader
// assets. m_Script may hold any bytes, zero bytes included: its length prefix, not a terminator, delimits
// it in the stream.
class TextAsset : public NamedObject {
  ORVEX_CLASS(TextAsset, NamedObject)
  ORVEX_DECLARE_TRANSFER

 public:
  TextAsset(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

  // Stores the text; classes that compile their text (shaders) do it here. Answers whether the text is
  // usable; a plain text asset always takes it.
  virtual bool SetScript(const std::string& text);
  void SetScriptText(const std::string& text) { m_Script = text; }
  const std::string& GetScript() const { return m_Script; }
  // The managed class the asset names: empty for a plain text asset.
  virtual const std::string& GetScriptClassName() const;
  const std::string& GetPathName() const { return m_PathName; }
  void SetPathName(const std::string& pathName) { m_PathName = pathName; }

 protected:
  std::string m_Script;
  std::string m_PathName;
};
