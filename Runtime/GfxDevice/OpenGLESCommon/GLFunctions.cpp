#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

#include <string>

#include "Platform/GLES/EGLContext.h"

GLFunctions gGL;

namespace {

template <class Entry>
void Resolve(Entry& entry, const char* name) {
  entry = reinterpret_cast<Entry>(LookupGLFunction(name));
}

template <class Entry>
bool ResolveFirst(Entry& entry, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    Resolve(entry, name);
    if (entry != nullptr) return true;
  }
  return false;
}

// A function looked up with variants: its name, then the name with each vendor suffix.
template <class Entry>
void ResolveWithVariants(Entry& entry, const std::string& name) {
  for (const char* suffix : {"", "KHR", "OES", "EXT", "NV"}) {
    Resolve(entry, (name + suffix).c_str());
    if (entry != nullptr) return;
  }
}

}  // namespace

void* LookupGLFunction(const char* name) {
  return LookupGLESProcAddress(name);
}

bool ResolveGLCoreFunctions() {
  bool complete = true;
#define ORVEX_GL_RESOLVE_CORE(type, name) \
  Resolve(gGL.name, "gl" #name);          \
  complete = complete && gGL.name != nullptr;
  ORVEX_GL_CORE_FUNCTIONS(ORVEX_GL_RESOLVE_CORE)
#undef ORVEX_GL_RESOLVE_CORE
  Resolve(gGL.BindBufferBase, "glBindBufferBase");
  Resolve(gGL.GetActiveUniformsiv, "glGetActiveUniformsiv");
  Resolve(gGL.GetActiveUniformBlockiv, "glGetActiveUniformBlockiv");
  Resolve(gGL.GetActiveUniformBlockName, "glGetActiveUniformBlockName");
  Resolve(gGL.UniformBlockBinding, "glUniformBlockBinding");
  return complete;
}

void ResolveGLESExtensionFunctions() {
  Resolve(gGL.PushGroupMarker, "glPushGroupMarkerEXT");
  Resolve(gGL.PopGroupMarker, "glPopGroupMarkerEXT");
  Resolve(gGL.AlphaFuncQCOM, "glAlphaFuncQCOM");
  ResolveFirst(gGL.QueryCounter, {"glQueryCounterEXT", "glQueryCounterNV"});
  ResolveFirst(gGL.GetQueryObjectui64v, {"glGetQueryObjectui64vEXT", "glGetQueryObjectui64vNV"});
  Resolve(gGL.DebugMessageControl, "glDebugMessageControlKHR");
  Resolve(gGL.DebugMessageCallback, "glDebugMessageCallbackKHR");
  if (gGL.DebugMessageControl == nullptr && gGL.DebugMessageCallback == nullptr) {
    Resolve(gGL.DebugMessageControl, "glDebugMessageControl");
    Resolve(gGL.DebugMessageCallback, "glDebugMessageCallback");
  }
  ResolveWithVariants(gGL.GenQueries, "glGenQueries");
  ResolveWithVariants(gGL.DeleteQueries, "glDeleteQueries");
  ResolveWithVariants(gGL.BeginQuery, "glBeginQuery");
  ResolveWithVariants(gGL.EndQuery, "glEndQuery");
  ResolveWithVariants(gGL.GetQueryObjectuiv, "glGetQueryObjectuiv");
  Resolve(gGL.GetProgramBinary, "glGetProgramBinaryOES");
  Resolve(gGL.ProgramBinary, "glProgramBinaryOES");
  ResolveWithVariants(gGL.MapBufferRange, "glMapBufferRange");
  ResolveWithVariants(gGL.FlushMappedBufferRange, "glFlushMappedBufferRange");
  ResolveWithVariants(gGL.UnmapBuffer, "glUnmapBuffer");
  ResolveWithVariants(gGL.DiscardFramebuffer, "glDiscardFramebufferEXT");
  ResolveWithVariants(gGL.MapBuffer, "glMapBufferOES");
  ResolveWithVariants(gGL.DrawBuffers, "glDrawBuffersNV");
  gGL.RenderbufferStorageMultisample = nullptr;
  gGL.ResolveMultisampleFramebufferAPPLE = nullptr;
  gGL.FramebufferTexture2DMultisample = nullptr;
}

bool ResolveGLES3CoreFunctions() {
  bool complete = true;
#define ORVEX_GL_RESOLVE_ES3(type, name) \
  Resolve(gGL.name, "gl" #name);         \
  complete = complete && gGL.name != nullptr;
  ORVEX_GL_ES3_FUNCTIONS(ORVEX_GL_RESOLVE_ES3)
  ORVEX_GL_RESOLVE_ES3(, GenQueries)
  ORVEX_GL_RESOLVE_ES3(, DeleteQueries)
  ORVEX_GL_RESOLVE_ES3(, BeginQuery)
  ORVEX_GL_RESOLVE_ES3(, EndQuery)
  ORVEX_GL_RESOLVE_ES3(, GetQueryObjectuiv)
  ORVEX_GL_RESOLVE_ES3(, GetProgramBinary)
  ORVEX_GL_RESOLVE_ES3(, ProgramBinary)
  ORVEX_GL_RESOLVE_ES3(, GetActiveUniformBlockiv)
  ORVEX_GL_RESOLVE_ES3(, GetActiveUniformBlockName)
  ORVEX_GL_RESOLVE_ES3(, UniformBlockBinding)
  ORVEX_GL_RESOLVE_ES3(, GetActiveUniformsiv)
  ORVEX_GL_RESOLVE_ES3(, BindBufferBase)
  ORVEX_GL_RESOLVE_ES3(, MapBufferRange)
  ORVEX_GL_RESOLVE_ES3(, UnmapBuffer)
  ORVEX_GL_RESOLVE_ES3(, FlushMappedBufferRange)
  ORVEX_GL_RESOLVE_ES3(, RenderbufferStorageMultisample)
  ORVEX_GL_RESOLVE_ES3(, DrawBuffers)
#undef ORVEX_GL_RESOLVE_ES3
  // Not looked up on OpenGL ES 3: discards go through InvalidateFramebuffer, resolves through blits.
  gGL.DiscardFramebuffer = nullptr;
  gGL.MapBuffer = nullptr;
  gGL.ResolveMultisampleFramebufferAPPLE = nullptr;
  gGL.FramebufferTexture2DMultisample = nullptr;
  return complete;
}
