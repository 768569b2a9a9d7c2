#include "Runtime/Objects/NamedObject.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

namespace {
// Meta flags of "m_Name".
constexpr uint32_t kNameFieldFlags = 0x1;
}  // namespace

void NamedObject::SetName(const char* name) {
  if (name == nullptr) name = "";
  if (strcmp(name, m_Name.c_str()) == 0) return;
  m_Name.Assign(name, GetMemoryLabel());
}

// The name goes through an engine string: an int32 length, the bytes, then padding to 4 bytes.
template <class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
  if constexpr (!TransferFunction::IsRemapping()) {
    std::string name;
    if constexpr (TransferFunction::IsWriting()) name = m_Name.c_str();
    transfer.Transfer(name, "m_Name", kNameFieldFlags);
    if constexpr (TransferFunction::IsReading()) m_Name.Assign(name.c_str(), GetMemoryLabel());
  }
}
ORVEX_IMPLEMENT_TRANSFER(NamedObject)
