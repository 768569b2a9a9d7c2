#pragma once

// A process-wide record of memory the engine holds outside its own heaps (buffers and textures on the
// graphics processor), by a key of the owner's choosing: an object address, or a graphics object name
// with a tag in its top bits. Registering a key twice is reported and keeps the first record.
void RegisterAllocation(const void* key, int size, const void* owner, const char* file, int line);
// Null and unknown keys are ignored.
void UnregisterAllocation(const void* key);
