#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"

PPtrRemapTransfer::PPtrRemapTransfer(GenerateIDFunctor& functor, bool writeBack, uint32_t options)
    : m_Options(options), m_Functor(functor), m_WriteBack(writeBack) {
  m_MetaFlags.reserve(4);
  m_MetaFlags.push_back(0);
}
