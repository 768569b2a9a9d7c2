#include "Runtime/Objects/TextAsset.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

bool TextAsset::SetScript(const std::string& text) {
  SetScriptText(text);
  return true;
}

const std::string& TextAsset::GetScriptClassName() const {
  static const std::string empty;
  return empty;
}

// Both strings are hidden from inspectors (meta flag 0x1).
template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  transfer.Transfer(m_Script, "m_Script", 0x1);
  transfer.Transfer(m_PathName, "m_PathName", 0x1);
}
ORVEX_IMPLEMENT_TRANSFER(TextAsset)
