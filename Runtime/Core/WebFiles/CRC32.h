#pragma once

#include <cstddef>
#include <cstdint>

// The standard CRC-32 of zlib and PNG (polynomial 0x04C11DB7, reflected, initial value and final XOR
// 0xFFFFFFFF): CRC32Finish(CRC32Update(CRC32Begin(), data, length)). Downloads and cached bundles are
// checked with it.
uint32_t CRC32Begin();
uint32_t CRC32Update(uint32_t crc, const void* data, size_t length);
uint32_t CRC32Finish(uint32_t crc);
