#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A shader property, built-in parameter or texture slot, addressed by a small integer instead of its name.
// A process-wide registry gives each distinct name one id the first time it is seen. The top two bits of
// an id tell built-ins apart without a search: 00 an ordinary name (ids counted from 0 in order of first
// registration, never reused), 01 built-in vector i, 10 built-in matrix i, 11 built-in texture i. -1 is a
// handle that was never initialised.
struct FastPropertyName {
  static constexpr int kNotInitialized = -1;
  static constexpr uint32_t kKindMask = 0xC0000000u;
  static constexpr uint32_t kNumberMask = 0x3FFFFFFFu;
  static constexpr uint32_t kBuiltinVector = 0x40000000u;
  static constexpr uint32_t kBuiltinMatrix = 0x80000000u;
  static constexpr uint32_t kBuiltinTexEnv = 0xC0000000u;

  int index = kNotInitialized;

  FastPropertyName() = default;
  explicit FastPropertyName(const char* name) { Init(name); }

  // Registers the name (or finds it) and keeps its id; returns the id. Safe from any thread.
  int Init(const char* name);
  const char* GetName() const { return GetName(index); }

  bool IsBuiltin() const { return IsBuiltinId(index); }
  static bool IsBuiltinId(int id) {
    return id != kNotInitialized && (static_cast<uint32_t>(id) & kKindMask) != 0;
  }
  static bool IsKind(int id, uint32_t kind) {
    return id != kNotInitialized && (static_cast<uint32_t>(id) & kKindMask) == kind;
  }
  static int NumberOf(int id) { return static_cast<int>(static_cast<uint32_t>(id) & kNumberMask); }

  // The text of an id; "<noninit>" for -1 and for ids never handed out. Built-in ids read back as their
  // table name, never as an alias. Ordinary ids are found by a walk of the registry: for messages only.
  static const char* GetName(int id);
  // CRC-32 of the name's bytes with the top four bits cleared.
  static uint32_t GetNameHash(const char* name);
  // The id of the registered name with that hash (the last in name order when several share it); -1
  // when there is none.
  static int InitFromHash(uint32_t hash);
  // Frees the registry at shutdown. The ordinary-id counter keeps its value, so ids are never reissued.
  static void Cleanup();

  // Files hold the name's text, never the id: reading registers the name.
  static const char* GetTypeString() { return "FastPropertyName"; }
  static constexpr size_t kMinimumBinarySize = 4;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    std::string name;
    if constexpr (TransferFunction::IsWriting()) name = GetName();
    transfer.Transfer(name, "name");
    if constexpr (TransferFunction::IsReading()) Init(name.c_str());
  }

  friend bool operator==(FastPropertyName a, FastPropertyName b) { return a.index == b.index; }
  friend bool operator<(FastPropertyName a, FastPropertyName b) { return a.index < b.index; }
};
