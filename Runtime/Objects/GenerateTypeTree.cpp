#include "Runtime/Objects/GenerateTypeTree.h"

#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/Object.h"

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t options) {
  tree.Reset();
  const int classID = object.GetClassIDVirtual();
  const ClassInfo* info = Object::GetClassInfo(classID);
  TypeTreeTransfer transfer(tree, options, &object, info != nullptr ? static_cast<size_t>(info->size) : 0);
  transfer.BeginTransfer("Base", Object::ClassIDToString(classID), &object, 0);
  object.TransferTypeTree(transfer);
  transfer.EndTransfer();
}
