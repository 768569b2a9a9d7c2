#pragma once

#include <cstdint>
#include <list>
#include <set>

class RenderTexture;

// Temporary render textures for a frame or less (image effects, shadows, scripts). Released textures wait
// a few frames in a free list, oldest release first, so a later request with the same settings reuses one
// instead of making new device surfaces. One pool for the engine; main thread.
class RenderTexturePool {
 public:
  // Request flags.
  enum Flags : uint32_t { kCubeMap = 1, kDiscardContents = 2, kDepthSurfaceFlag = 4 };
  // Read-write modes: 0 default and 2 ask for sRGB, 1 for linear.
  enum ReadWrite { kReadWriteDefault = 0, kReadWriteLinear = 1, kReadWriteSRGB = 2 };

  RenderTexturePool() = default;
  ~RenderTexturePool() = default;
  RenderTexturePool(const RenderTexturePool&) = delete;
  RenderTexturePool& operator=(const RenderTexturePool&) = delete;

  // A width or height below 1 takes the current camera's size (-n: divided by n). Null for a request no
  // texture can meet (no camera, a cube map that is not a square power of two, other sample counts than
  // 1, 2, 4 or 8).
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the render texture's settings, in their order
  RenderTexture* GetTemporary(int width, int height, int depthFormat, int format, uint32_t flags,
                              int readWrite, int antiAliasing);
  // Reports and keeps nothing for a texture the pool did not hand out.
  void ReleaseTemporary(RenderTexture* texture);
  // Advances the frame; free textures released more than maxAge frames ago are destroyed.
  void Update(int maxAge);
  // Destroys every texture of the pool, in use or free.
  void ReleaseAll();

  size_t GetFreeCount() const { return m_Free.size(); }
  size_t GetInUseCount() const { return m_InUse.size(); }

 private:
  struct FreeEntry {
    int releaseFrame;
    int instanceID;
  };
  struct Request {
    int width, height, depthFormat, format, dimension, antiAliasing;
    bool sRGB, depthSurfaceFlag;
  };

  RenderTexture* Reuse(const Request& request, bool discardContents);
  RenderTexture* Make(const Request& request);

  std::list<FreeEntry> m_Free;
  std::set<int> m_InUse;
  int m_CreatedCount = 0;
  int m_Frame = 0;
};

// The pool, or null before CreateRenderTexturePool (engine start-up) and after DestroyRenderTexturePool.
RenderTexturePool* GetRenderTexturePool();
void CreateRenderTexturePool();
// Frees the pool's records; the textures themselves were destroyed with everything else before.
void DestroyRenderTexturePool();

// The camera code sits above the textures: it tells the pool the pixel size of the current camera (false:
// there is none). Without a source there is no camera.
using CurrentCameraSizeSource = bool (*)(int& width, int& height);
void SetCurrentCameraSizeSource(CurrentCameraSizeSource source);
