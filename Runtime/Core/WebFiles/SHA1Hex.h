#pragma once

#include <cstddef>
#include <string>

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal digits, two per byte in digest order. The
// bundle cache names its folders with it.
std::string ComputeSHA1Hex(const void* bytes, size_t length);
