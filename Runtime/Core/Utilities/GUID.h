#pragma once

#include <cstdint>
#include <string>

// The engine's 128-bit identifier: four 32-bit words (16 bytes).
struct GUID {
  uint32_t data[4] = {0, 0, 0, 0};

  friend bool operator==(const GUID& a, const GUID& b) {
    return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] &&
           a.data[3] == b.data[3];
  }
};

// A new random (version 4) UUID; its 16 bytes are taken as four little-endian words.
void GenerateGUID(GUID& guid);
// 32 lowercase hex digits: word 0 first, each word from its least to its most significant nibble.
std::string GUIDToString(const GUID& guid);
