#pragma once

#include <string>

#include "Runtime/Objects/NamedObject.h"

// An asset that carries a block of text or bytes from the project into the game, uninterpreted: script text,
// data files. Zero bytes are kept (the stored length, not a terminator, delimits the text). The script assets
// and the shader assets derive from it and share its storage.
class TextAsset : public NamedObject {
  ORVEX_CLASS(TextAsset, NamedObject)
  ORVEX_DECLARE_TRANSFER

 public:
  TextAsset(MemLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

  // Stores the text; classes that interpret it (shaders) do so here. The flag is theirs; TextAsset ignores
  // it and always succeeds.
  virtual bool SetScriptText(std::string text, bool flag);
  // Stores the text without the interpretation of a derived class.
  void SetScriptText(std::string text) { m_Script = std::move(text); }
  void SetScript(std::string text) { SetScriptText(std::move(text), false); }
  const std::string& GetScript() const { return m_Script; }

  // The managed class the asset names: empty for a plain text asset.
  virtual const std::string& GetScriptClassName() const;

  const std::string& GetPathName() const { return m_PathName; }
  void SetPathName(std::string pathName) { m_PathName = std::move(pathName); }

 private:
  std::string m_PathName;
  std::string m_Script;
};
