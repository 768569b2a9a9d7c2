#include "Runtime/Core/Memory/DynamicHeapAllocator.h"

#include "Runtime/Core/Memory/Internal/DynamicHeapAllocatorImpl.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
