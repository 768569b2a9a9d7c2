#pragma once

#include <cstddef>
#include <cstdint>

// Byte-buffer hashes of the engine core. Both read the data as little-endian words at any alignment, so equal
// bytes hash equally on every machine; neither is meant to resist deliberate collisions.

// MurmurHash2 in its 2A form (multiplier 0x5BD1E995, shift 24): the tail word and the length are mixed in
// like data words. The empty buffer with seed 0 hashes to 0.
uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed);

// MurmurHash64A (multiplier 0xC6A4A7935BD1E995, shift 47) over 64-bit words. The seed is given as its low and
// high halves; the hash's low 32 bits are the result's low word.
uint64_t MurmurHash64A(const void* data, size_t length, uint32_t seedLow, uint32_t seedHigh);
