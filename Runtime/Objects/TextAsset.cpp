#include "Runtime/Objects/TextAsset.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

namespace {
// Meta flags of both strings.
constexpr uint32_t kTextFieldFlags = 0x1;
}  // namespace

bool TextAsset::SetScriptText(std::string text, bool /*flag*/) {
  SetScriptText(std::move(text));
  return true;
}

const std::string& TextAsset::GetScriptClassName() const {
  static const std::string empty;
  return empty;
}

// The text goes first in the files, though the path is declared first.
template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  if constexpr (!TransferFunction::IsRemapping()) {
    transfer.Transfer(m_Script, "m_Script", kTextFieldFlags);
    transfer.Transfer(m_PathName, "m_PathName", kTextFieldFlags);
  }
}
ORVEX_IMPLEMENT_TRANSFER(TextAsset)
