#include "Classes/Rendering/DisplayPresenterGLES.h"

#include <map>

#include "Classes/Rendering/EngineSurfacesGLES.h"
#include "Classes/Rendering/GLESSurface.h"
#include "Platform/GLES/EGLContext.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

namespace {

constexpr const char* kPresenterSource = "Classes/Rendering/DisplayPresenterGLES";

constexpr const char* kQuadVertexShader =
    "attribute vec2 position;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  uv = position * 0.5 + 0.5;\n"
    "  gl_Position = vec4(position, 0.0, 1.0);\n"
    "}\n";
constexpr const char* kQuadFragmentShader =
    "precision mediump float;\n"
    "uniform sampler2D image;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(image, uv); }\n";

// The objects of the OpenGL ES 2 quad present, one set per context (programs are not shared).
struct QuadPresenter {
  GLuint program = 0;
  GLuint texture = 0;
  GLint positionLocation = 0;
  GLint imageLocation = 0;
  int textureWidth = 0;
  int textureHeight = 0;
};

std::map<const GLESContext*, QuadPresenter>& QuadPresenters() {
  static std::map<const GLESContext*, QuadPresenter> presenters;
  return presenters;
}

GLuint CompileShader(GLenum kind, const char* text) {
  const GLuint shader = gGL.CreateShader(kind);
  gGL.ShaderSource(shader, 1, &text, nullptr);
  gGL.CompileShader(shader);
  return shader;
}

QuadPresenter MakeQuadPresenter() {
  QuadPresenter presenter;
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kQuadVertexShader);
  const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kQuadFragmentShader);
  presenter.program = gGL.CreateProgram();
  gGL.AttachShader(presenter.program, vertex);
  gGL.AttachShader(presenter.program, fragment);
  gGL.LinkProgram(presenter.program);
  gGL.DeleteShader(vertex);
  gGL.DeleteShader(fragment);
  presenter.positionLocation = gGL.GetAttribLocation(presenter.program, "position");
  presenter.imageLocation = gGL.GetUniformLocation(presenter.program, "image");
  gGL.GenTextures(1, &presenter.texture);
  CheckGLESError(kPresenterSource, __LINE__);
  return presenter;
}

// The state the quad present changes, read before and put back after.
class SavedQuadState {
 public:
  SavedQuadState() {
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &m_Framebuffer);
    gGL.GetIntegerv(GL_CURRENT_PROGRAM, &m_Program);
    gGL.GetIntegerv(GL_ACTIVE_TEXTURE, &m_ActiveTexture);
    gGL.ActiveTexture(GL_TEXTURE0);
    gGL.GetIntegerv(GL_TEXTURE_BINDING_2D, &m_Texture);
    gGL.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_ArrayBuffer);
    gGL.GetIntegerv(GL_VIEWPORT, m_Viewport);
    for (int i = 0; i < kCapabilityCount; ++i)
      gGL.GetIntegerv(kCapabilities[i], &m_Enabled[i]);
  }
  ~SavedQuadState() {
    for (int i = 0; i < kCapabilityCount; ++i)
      (m_Enabled[i] != 0 ? gGL.Enable : gGL.Disable)(kCapabilities[i]);
    gGL.Viewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    gGL.BindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_ArrayBuffer));
    gGL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Texture));
    gGL.ActiveTexture(static_cast<GLenum>(m_ActiveTexture));
    gGL.UseProgram(static_cast<GLuint>(m_Program));
    gGL.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_Framebuffer));
  }
  static void DisableAll() {
    for (const GLenum capability : kCapabilities)
      gGL.Disable(capability);
  }
  SavedQuadState(const SavedQuadState&) = delete;
  SavedQuadState& operator=(const SavedQuadState&) = delete;

 private:
  static constexpr int kCapabilityCount = 5;
  static constexpr GLenum kCapabilities[kCapabilityCount] = {GL_BLEND, GL_DEPTH_TEST, GL_SCISSOR_TEST,
                                                             GL_CULL_FACE, GL_STENCIL_TEST};
  GLint m_Framebuffer = 0;
  GLint m_Program = 0;
  GLint m_ActiveTexture = GL_TEXTURE0;
  GLint m_Texture = 0;
  GLint m_ArrayBuffer = 0;
  GLint m_Viewport[4] = {};
  GLint m_Enabled[kCapabilityCount] = {};
};

void PresentWithQuad(const OrvexDisplaySurfaceGLES* surface, int width, int height) {
  QuadPresenter& presenter = QuadPresenters()[surface->context];
  if (presenter.program == 0) presenter = MakeQuadPresenter();
  SavedQuadState saved;
  gGL.BindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
  gGL.BindTexture(GL_TEXTURE_2D, presenter.texture);
  if (presenter.textureWidth != width || presenter.textureHeight != height) {
    gGL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    presenter.textureWidth = width;
    presenter.textureHeight = height;
  }
  gGL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  SavedQuadState::DisableAll();
  gGL.Viewport(0, 0, width, height);
  gGL.UseProgram(presenter.program);
  gGL.Uniform1i(presenter.imageLocation, 0);
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  static constexpr float kCorners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
  const auto position = static_cast<GLuint>(presenter.positionLocation);
  gGL.EnableVertexAttribArray(position);
  gGL.VertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, kCorners);
  gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  gGL.DisableVertexAttribArray(position);
  CheckGLESError(kPresenterSource, __LINE__);
}

void PresentWithBlit(const OrvexDisplaySurfaceGLES* surface, int width, int height) {
  GLint read = 0;
  GLint draw = 0;
  gGL.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  gGL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  gGL.BindFramebuffer(GL_READ_FRAMEBUFFER, surface->systemFramebuffer);
  gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gGL.BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gGL.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  gGL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
  CheckGLESError(kPresenterSource, __LINE__);
}

}  // namespace

void RenderbufferStorageFromDrawable(const OrvexDisplaySurfaceGLES* surface) {
  int width = 0;
  int height = 0;
  GetGLESContextSurfaceSize(surface->layer, width, height);
  gGL.RenderbufferStorage(GL_RENDERBUFFER, surface->colorFormat, width, height);
  CheckGLESError(kPresenterSource, __LINE__);
}

void PresentRenderbuffer(const OrvexDisplaySurfaceGLES* surface) {
  int width = 0;
  int height = 0;
  GetGLESContextSurfaceSize(surface->layer, width, height);
  if (GetGLESContextAPIVersion(surface->context) >= 3 && gGL.BlitFramebuffer != nullptr)
    PresentWithBlit(surface, width, height);
  else
    PresentWithQuad(surface, width, height);
  PresentGLESContext(surface->layer);
  // The quad's program, texture and vertex array are not the device's: what it caches no longer holds.
  EngineSurfacesGLES* engine = GetEngineSurfacesGLES();
  if (engine != nullptr && GetGLESContextAPIVersion(surface->context) < 3) engine->ForgetDeviceState();
}

void ForgetDrawablePresenter(const GLESContext* context) {
  auto found = QuadPresenters().find(context);
  if (found == QuadPresenters().end()) return;
  gGL.DeleteProgram(found->second.program);
  gGL.DeleteTextures(1, &found->second.texture);
  QuadPresenters().erase(found);
}
