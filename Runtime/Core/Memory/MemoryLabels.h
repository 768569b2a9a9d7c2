#pragma once

#include <cstdint>

// Every engine allocation carries a memory label naming the subsystem that owns it. The fixed labels are
// 0 to 86 in this order; 87 is the count and names no label.
using MemLabel = int32_t;

// clang-format off
#define ORVEX_MEMORY_LABELS(X)                                                                              \
  /*  0 */ X(Default) X(Permanent) X(NewDelete) X(MallocFree) X(Thread) X(PVS) X(Manager)                   \
  /*  7 */ X(DynamicGeometry) X(VertexData) X(ImmediateGeometry) X(Geometry) X(BatchedGeometry)              \
  /* 12 */ X(Particles) X(Texture) X(Shader) X(TextureCache) X(GfxDevice) X(GfxThread) X(Animation)          \
  /* 19 */ X(Audio) X(AudioData) X(AudioProcessing) X(FMOD) X(FMODStream) X(FMODSample) X(FMODExtraDSP)      \
  /* 26 */ X(Font) X(Physics) X(Serialization) X(Input) X(IO) X(IO2) X(ThreadStack) X(TextAsset)             \
  /* 34 */ X(GarbageCollector) X(GLib) X(GLibImage) X(ScriptRuntime) X(ScriptRuntimeCode)                    \
  /* 39 */ X(ScriptingNativeRuntime) X(BaseObject) X(Resource) X(Renderer) X(Transform) X(File)              \
  /* 45 */ X(TempOverflow) X(Network) X(WebCam) X(Profiler) X(MemoryProfiler) X(MemoryProfilerString)        \
  /* 51 */ X(Culling) X(Skinning) X(Terrain) X(Shadow) X(STL) X(String) X(StaticString) X(DynamicArray)      \
  /* 59 */ X(UTF16String) X(Utility) X(Curl) X(PoolAlloc) X(Navigation) X(AssetServerCache) X(TypeTree)      \
  /* 66 */ X(ScriptManager) X(Substance) X(Sprites) X(ClusterRenderer) X(EditorGui) X(EditorUtility)         \
  /* 72 */ X(VersionControl) X(UndoBuffer) X(Undo) X(AssetDatabase) X(PreviewImage) X(AssetImporter)        \
  /* 78 */ X(FBXImporter) X(TempAlloc) X(PS3VideoMemory) X(PS3RingBuffers) X(PS3RSXBuffers)                  \
  /* 83 */ X(PS3DelayedRelease) X(PSP2GXMBuffers) X(PSP2GXMVertexData) X(WinRTTLS)
// clang-format on

enum MemLabelIdentifier : MemLabel {
#define ORVEX_DECLARE_LABEL(name) kMem##name,
  ORVEX_MEMORY_LABELS(ORVEX_DECLARE_LABEL)
#undef ORVEX_DECLARE_LABEL
      kMemLabelCount
};

static_assert(kMemLabelCount == 87, "the label table has 87 fixed labels");
static_assert(kMemTempAlloc == 79 && kMemTempOverflow == 45 && kMemStaticString == 57 &&
              kMemBaseObject == 40);

// The label's name as the out-of-memory report prints it; "Custom" above the fixed labels.
const char* GetMemLabelName(MemLabel label);

// Allocation options: bit 0 lets a request fail quietly (null, no out-of-memory report).
enum AllocateOptions : int { kAllocateOptionNone = 0, kAllocateOptionReturnNullIfOutOfMemory = 1 };

inline constexpr int kDefaultMemoryAlignment = 16;
