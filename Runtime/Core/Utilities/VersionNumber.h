#pragma once

#include <cstdint>

// Packs a version text such as "4.6.8p1" into one decimal digit per 4-bit field, most significant first:
// major tens, major units, minor, fix, release type (0x2 d, 0x4 a, 0x6 b, 0x8 f/r, 0xA p), then three
// digits of the release number. "4.6.8p1" gives 0x0468A001.
uint32_t VersionStringToNumber(const char* text);
