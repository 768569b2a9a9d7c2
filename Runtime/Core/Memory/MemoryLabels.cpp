#include "Runtime/Core/Memory/MemoryLabels.h"

namespace {
const char* const kLabelNames[] = {
#define ORVEX_LABEL_NAME(name) #name,
    ORVEX_MEMORY_LABELS(ORVEX_LABEL_NAME)
#undef ORVEX_LABEL_NAME
};
static_assert(sizeof(kLabelNames) / sizeof(kLabelNames[0]) == kMemLabelCount);
}  // namespace

const char* GetMemLabelName(MemLabel label) {
  return label >= 0 && label < kMemLabelCount ? kLabelNames[label] : "Custom";
}
