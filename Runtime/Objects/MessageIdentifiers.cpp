#include "Runtime/Objects/MessageIdentifiers.h"

#include "Runtime/Objects/ClassList.h"

// Defined in one unit, so they register in the table's order during static initialisation.
using enum MessageIdentifier::Options;
#define ORVEX_DEFINE_ENGINE_MESSAGE(name, text, options, parameter, scriptType) \
  MessageIdentifier k##name(text, options, parameter, scriptType);
ORVEX_ENGINE_MESSAGES(ORVEX_DEFINE_ENGINE_MESSAGE)
#undef ORVEX_DEFINE_ENGINE_MESSAGE
