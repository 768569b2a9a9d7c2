#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/Threaded/GfxCommandQueue.h"

// A value of a recording that must be looked up again at every replay: its property name, where the value
// lived when recorded (null: it was missing, and the global sheet is asked by name) and its byte offset in
// the recorded bytes.
struct GfxValuePatch {
  int32_t nameId;
  const void* source;
  uint32_t offset;
};

// A texture binding (a TexEnvData) of a recording: bit 0 of flags refreshes its texture, bit 1 its matrix
// from the matrix property. The identity-matrix flag always keeps its recorded value.
struct GfxTexturePatch {
  enum Flags : int32_t { kTexture = 1, kMatrix = 2 };
  int32_t textureName;
  int32_t matrixName;  // -1: the slot's own matrix
  int32_t dimension;
  uint32_t offset;
  int32_t flags;
};

struct GfxDisplayListPatches {
  std::vector<GfxValuePatch> floats, vectors, matrices, buffers;
  std::vector<GfxTexturePatch> textures;

  void Clear();
  bool Empty() const;
};

// What a recording noted beside its bytes.
struct GfxRecordingState {
  static constexpr int kKinds = 6;
  static constexpr int32_t kFogUntouched = -1;
  static constexpr int32_t kFogDisabled = -2;

  GfxDisplayListPatches patches;
  bool notRecordable = false;
  bool shadersSet = false;
  bool activeKinds[kKinds] = {};
  int32_t fogPosition = kFogUntouched;  // else the offset of the recorded fog record
  // Lists the recording calls: the recorded list holds a reference on each for as long as it lives.
  std::vector<class ThreadedDisplayList*> calledLists;
};

// An object two threads share: the last release deletes it.
class ThreadSharedObject {
 public:
  ThreadSharedObject() = default;
  virtual ~ThreadSharedObject() = default;
  ThreadSharedObject(const ThreadSharedObject&) = delete;
  ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

  void AddRef() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
  void Release() {
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  std::atomic<int32_t> m_RefCount{1};
};

class GfxDisplayList : public ThreadSharedObject {
 public:
  // Replays the recorded calls through the current device.
  virtual void Call() = 0;
};

// The recorded commands of a display list and the values to refresh at each replay. A threaded client sends
// fresh values with each call and the worker writes them into the bytes just before reading them; a client
// that is not threaded refreshes the bytes in place and replays them at once.
class ThreadedDisplayList final : public GfxDisplayList {
 public:
  ThreadedDisplayList(const uint8_t* bytes, uint32_t size, const GfxRecordingState& recording);
  ~ThreadedDisplayList() override;
  ThreadedDisplayList(const ThreadedDisplayList&) = delete;
  ThreadedDisplayList& operator=(const ThreadedDisplayList&) = delete;

  void Call() override;

  const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }
  bool HasPatches() const { return !m_Patches.Empty(); }
  // The values of every patch, one piece each (floats, vectors, matrices, textures, buffers).
  void WritePatchValues(GfxCommandWriter& writer) const;
  // The worker's side: the same pieces, copied into the bytes.
  void ReadPatchValues(GfxCommandReader& reader);
  void RefreshInPlace();

  // What the client's mirrors take after a call.
  bool SetsShaders() const { return m_ShadersSet; }
  const bool* GetActiveKinds() const { return m_ActiveKinds; }
  int32_t GetFogPosition() const { return m_FogPosition; }
  // The recorded fog record with its values refreshed now; null unless the list set fog.
  const void* RefreshFog();

 private:
  std::vector<uint8_t> m_Bytes;
  GfxDisplayListPatches m_Patches;
  std::vector<ThreadedDisplayList*> m_CalledLists;
  std::vector<uint8_t> m_FogBytes;
  GfxDisplayListPatches m_FogPatches;
  bool m_ShadersSet;
  bool m_ActiveKinds[GfxRecordingState::kKinds];
  int32_t m_FogPosition;
};
