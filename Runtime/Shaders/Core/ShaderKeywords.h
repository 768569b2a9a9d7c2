#pragma once

#include <cstdint>

// Shader keywords: names that select program variants ("POINT", "SHADOWS_SCREEN", ...). Each name becomes a
// small index once; a set of enabled keywords is a 64-bit mask (index k is bit k % 32 of word k / 32).

inline constexpr int kMaxShaderKeywords = 64;

struct ShaderKeywordSet {
  uint32_t words[2] = {0, 0};

  // Indices of 64 and above select no bit.
  void Enable(int keyword) {
    if (IsValidIndex(keyword)) words[keyword / 32] |= 1u << (keyword % 32);
  }
  void Disable(int keyword) {
    if (IsValidIndex(keyword)) words[keyword / 32] &= ~(1u << (keyword % 32));
  }
  bool IsEnabled(int keyword) const {
    return IsValidIndex(keyword) && (words[keyword / 32] & (1u << (keyword % 32))) != 0;
  }
  friend bool operator==(const ShaderKeywordSet&, const ShaderKeywordSet&) = default;

 private:
  static bool IsValidIndex(int keyword) { return keyword >= 0 && keyword < kMaxShaderKeywords; }
};

namespace ShaderKeywords {
// The index of a keyword name (whole, case-sensitive), registering a new one. The registry starts with the
// 19 built-in keywords ("SPOT" is 0 ... "HDR_LIGHT_PREPASS_ON" is 18). Once 64 names are registered a new
// name is not added and answers 64. Safe from any thread.
int Create(const char* name);
// Destroys the registry at shutdown; the next Create starts again from the built-ins.
void Cleanup();
}  // namespace ShaderKeywords

// The keywords enabled for all drawing (main thread).
ShaderKeywordSet& GetGlobalShaderKeywords();
// Set or clear a keyword's bit in the global set; both register an unknown name.
void EnableGlobalShaderKeyword(const char* name);
void DisableGlobalShaderKeyword(const char* name);
