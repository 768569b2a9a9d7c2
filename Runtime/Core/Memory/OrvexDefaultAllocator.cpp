#include "Runtime/Core/Memory/OrvexDefaultAllocator.h"

#include "Runtime/Core/Memory/Internal/OrvexDefaultAllocatorImpl.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

template class OrvexDefaultAllocator<LowLevelAllocator>;
