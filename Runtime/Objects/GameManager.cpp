#include "Runtime/Objects/GameManager.h"

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ManagerContext.h"

GameManager::~GameManager() {
  for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
    if (GetManagerPtrFromContext(slot) == this) SetManagerPtrInContext(slot, nullptr);
  }
}

// Neither base has fields of its own; each concrete manager runs its base's routine first.
template <class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
}
ORVEX_IMPLEMENT_TRANSFER(LevelGameManager)

template <class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer) {
  Super::Transfer(transfer);
}
ORVEX_IMPLEMENT_TRANSFER(GlobalGameManager)

GameManager* GetManagerIfExists(int slot) {
  return GetManagerPtrFromContext(slot);
}
