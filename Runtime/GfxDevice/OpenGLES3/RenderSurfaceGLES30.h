#pragma once

#include <cstddef>
#include <map>
#include <tuple>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

// An OpenGL ES 3 render surface: every colour or depth buffer the engine renders into is one of five
// kinds, attached to framebuffer objects by the surface itself.
class RenderSurfaceGLES30 : public RenderSurfaceBase {
 public:
  enum Kind { kTexture2D = 0, kTextureCube = 1, kRenderbuffer = 2, kRenderbufferCube = 3, kDummy = 4 };
  enum SurfaceFlags : uint32_t { kDiscardAtNextBind = 1 };

  virtual ~RenderSurfaceGLES30() = default;
  RenderSurfaceGLES30(const RenderSurfaceGLES30&) = delete;
  RenderSurfaceGLES30& operator=(const RenderSurfaceGLES30&) = delete;

  // Attach to the bound GL_FRAMEBUFFER as colour attachment `index` or as depth (and stencil for packed
  // formats); cube kinds attach the face (clamped to 0..5).
  virtual void AttachColor(int index, int face) = 0;
  virtual void AttachDepth(int face) = 0;

  Kind GetKind() const { return m_Kind; }
  GLenum GetInternalFormat() const { return m_InternalFormat; }
  bool IsDummy() const { return m_Kind == kDummy; }
  uint32_t surfaceFlags = 0;

 protected:
  RenderSurfaceGLES30(Kind kind, GLenum internalFormat, int width, int height, int samples);

 private:
  Kind m_Kind;
  GLenum m_InternalFormat;
};

RenderSurfaceGLES30* AsGLES30(RenderSurfaceHandle handle);

// A 2D texture; adopted textures get no storage. Destroying it deletes the texture through the device.
class RenderTexture2DGLES30 final : public RenderSurfaceGLES30 {
 public:
  RenderTexture2DGLES30(GfxTextureId texture, GLenum internalFormat, int width, int height, bool adopt);
  ~RenderTexture2DGLES30() override;
  void AttachColor(int index, int face) override;
  void AttachDepth(int face) override;
};

// A cube texture, storage for all six faces; the texture outlives the surface.
class RenderTextureCubeGLES30 final : public RenderSurfaceGLES30 {
 public:
  RenderTextureCubeGLES30(GfxTextureId texture, GLenum internalFormat, int size);
  void AttachColor(int index, int face) override;
  void AttachDepth(int face) override;
};

// A renderbuffer (multisampled from 2 samples), or an adopted renderbuffer name.
class RenderBufferGLES30 final : public RenderSurfaceGLES30 {
 public:
  RenderBufferGLES30(GLenum internalFormat, int width, int height, int samples, GLuint adoptedName);
  ~RenderBufferGLES30() override;
  void AttachColor(int index, int face) override;
  void AttachDepth(int face) override;
  GLuint GetName() const { return m_Name; }
  // After a lost context: the name is gone with it.
  void ForgetName() { m_Name = 0; }

 private:
  GLuint m_Name = 0;
};

// Six renderbuffers, one per cube face.
class RenderBufferCubeGLES30 final : public RenderSurfaceGLES30 {
 public:
  RenderBufferCubeGLES30(GLenum internalFormat, int size, int samples);
  ~RenderBufferCubeGLES30() override;
  void AttachColor(int index, int face) override;
  void AttachDepth(int face) override;

 private:
  RenderBufferGLES30* m_Faces[6];
};

// Stands for a buffer that is not there (the back buffer before the shell installs it, a colour slot a
// depth-only target leaves empty): attaches nothing.
class DummyRenderSurfaceGLES30 final : public RenderSurfaceGLES30 {
 public:
  DummyRenderSurfaceGLES30(bool color, int width, int height);
  void AttachColor(int, int) override {}
  void AttachDepth(int) override {}
};

// The surfaces of one render target; the framebuffer cache's key.
struct FramebufferSetup {
  static constexpr int kMaxColors = 4;
  int colorCount = 0;
  RenderSurfaceGLES30* colors[kMaxColors] = {};
  RenderSurfaceGLES30* depth = nullptr;
  int cubeFace = -1;

  bool Uses(const RenderSurfaceGLES30* surface) const;
  bool operator<(const FramebufferSetup& other) const;
};

struct FramebufferGLES30 {
  GLuint name = 0;
  FramebufferSetup setup;
};

// One GL framebuffer per distinct set of surfaces, made on first use, plus temporary renderbuffers for
// resolving multisampled pixels. Framebuffers go when a surface they use is destroyed.
class FramebufferCacheGLES30 {
 public:
  FramebufferCacheGLES30() = default;
  ~FramebufferCacheGLES30();
  FramebufferCacheGLES30(const FramebufferCacheGLES30&) = delete;
  FramebufferCacheGLES30& operator=(const FramebufferCacheGLES30&) = delete;

  // The cached framebuffer of the setup; a miss creates a GL framebuffer with the surfaces attached and
  // checks that it is complete.
  FramebufferGLES30* FindOrCreate(const FramebufferSetup& setup);
  // The cached framebuffer of the setup; a miss enters the shell's framebuffer name (0: the context's own
  // framebuffer) without attaching or checking anything.
  FramebufferGLES30* FindOrAdopt(const FramebufferSetup& setup, GLuint name);
  FramebufferGLES30* Find(const FramebufferSetup& setup);
  // A framebuffer of one-sample temporary renderbuffers of the formats (0: none) and size.
  FramebufferGLES30* GetTemporary(GLenum colorFormat, GLenum depthFormat, int width, int height);
  // Deletes every framebuffer that uses the surface.
  void Purge(const RenderSurfaceGLES30* surface);
  // After a lost context: forgets every framebuffer and renderbuffer without GL calls.
  void ForgetAll();
  size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

 private:
  RenderBufferGLES30* GetTemporaryRenderbuffer(GLenum format, int width, int height);

  std::map<FramebufferSetup, FramebufferGLES30*> m_Framebuffers;
  std::map<std::tuple<GLenum, int, int>, RenderBufferGLES30*> m_Renderbuffers;
};

// The sized GL internal format of a render-texture format (colour), and of a depth-bits choice.
GLenum ColorFormatGLES30(int renderTextureFormat, bool srgb);
GLenum DepthFormatGLES30(int depthBits, bool shadowMap);
// The format and type glTexImage2D takes for a sized internal format; (0, 0) when unlisted.
void GetGLES30TransferFormat(GLenum internalFormat, GLenum& format, GLenum& type);
// The internal format of the bound framebuffer 0 from its bit depths; 0 when none matches.
GLenum GetBackBufferColorFormat();
// Colour attachment `index` of a framebuffer as glDrawBuffers and glReadBuffer name it: the context's own
// framebuffer (name 0) has only its back buffer.
GLenum ColorBufferOf(const FramebufferGLES30& framebuffer, int index);
// The default framebuffer the shell installed last, for any device of the process.
FramebufferGLES30* GetProcessDefaultFramebufferGLES30();

// The shell's entry points for the display's own buffers (the default framebuffer).
RenderSurfaceHandle CreateNativeColorSurfaceGLES30(RenderSurfaceHandle existing, GLuint texture,
                                                   GLuint renderbuffer, int width, int height, bool rgba32,
                                                   int samples, bool backBuffer);
RenderSurfaceHandle CreateNativeDepthSurfaceGLES30(RenderSurfaceHandle existing, GLuint texture,
                                                   GLuint renderbuffer, int width, int height, bool rgba32,
                                                   int samples, bool backBuffer);
void DestroyNativeColorSurfaceGLES30(RenderSurfaceHandle surface);
void DestroyNativeDepthSurfaceGLES30(RenderSurfaceHandle surface);
void CreateNativeFramebufferGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth, GLuint framebuffer);
void SetDefaultFramebufferGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth);
void BindDefaultFramebufferGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth);

// This platform's display renders into the context's own framebuffer (name 0). Installing it wraps that
// framebuffer's colour and depth as the default framebuffer through the entry points above, as the display
// layer does on the device; releasing destroys those records again (the device's destruction).
void InstallContextFramebufferGLES30();
void ReleaseContextFramebufferGLES30();
