#pragma once

#include <cstddef>

// The allocator every LZMA decoder of the web-file streams allocates through. A body compressed with an
// 8 MiB dictionary asks for exactly kLzmaBigBufferSize bytes; one such buffer is kept for the life of the
// process and lent to one decoder at a time, so consecutive downloads do not allocate 8 MiB each. Every
// other request, and a big request while the buffer is lent, is a labelled allocation ("File").

inline constexpr size_t kLzmaBigBufferSize = 8388608;

void* LzmaBigBufferAlloc(size_t size);
void LzmaBigBufferFree(void* pointer);
// Frees the kept buffer, at once or when its borrower gives it back; registered as a runtime clean-up.
void ReleaseLzmaBigBuffer();
