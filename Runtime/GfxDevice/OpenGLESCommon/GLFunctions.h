#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

// The one table of OpenGL ES entry points every call of the OpenGL ES devices goes through: the core
// functions by their names, the optional ones (extensions, and OpenGL ES 3 core functions in the same slots)
// resolved once when a device starts. An optional entry may be null; the capability flags say which may be
// called. Tests replace entries to count or fake calls.

#define ORVEX_GL_CORE_FUNCTIONS(X)                               \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
  X(PFNGLATTACHSHADERPROC, AttachShader)                         \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)             \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                 \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)       \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)               \
  X(PFNGLBUFFERDATAPROC, BufferData)                             \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                       \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)     \
  X(PFNGLCLEARPROC, Clear)                                       \
  X(PFNGLCLEARCOLORPROC, ClearColor)                             \
  X(PFNGLCLEARDEPTHFPROC, ClearDepthf)                           \
  X(PFNGLCLEARSTENCILPROC, ClearStencil)                         \
  X(PFNGLCOLORMASKPROC, ColorMask)                               \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
  X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D)         \
  X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)               \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
  X(PFNGLCREATESHADERPROC, CreateShader)                         \
  X(PFNGLCULLFACEPROC, CullFace)                                 \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)             \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)           \
  X(PFNGLDELETESHADERPROC, DeleteShader)                         \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                     \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                               \
  X(PFNGLDEPTHMASKPROC, DepthMask)                               \
  X(PFNGLDISABLEPROC, Disable)                                   \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                             \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                         \
  X(PFNGLENABLEPROC, Enable)                                     \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
  X(PFNGLFINISHPROC, Finish)                                     \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)   \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)         \
  X(PFNGLFRONTFACEPROC, FrontFace)                               \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                   \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                 \
  X(PFNGLGENTEXTURESPROC, GenTextures)                           \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                     \
  X(PFNGLGETACTIVEATTRIBPROC, GetActiveAttrib)                   \
  X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                 \
  X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation)               \
  X(PFNGLGETERRORPROC, GetError)                                 \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                           \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
  X(PFNGLGETSTRINGPROC, GetString)                               \
  X(PFNGLGETTEXPARAMETERIVPROC, GetTexParameteriv)               \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
  X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                       \
  X(PFNGLREADPIXELSPROC, ReadPixels)                             \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)           \
  X(PFNGLSCISSORPROC, Scissor)                                   \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
  X(PFNGLSTENCILFUNCPROC, StencilFunc)                           \
  X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate)           \
  X(PFNGLSTENCILMASKPROC, StencilMask)                           \
  X(PFNGLSTENCILOPPROC, StencilOp)                               \
  X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate)               \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                             \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                       \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                       \
  X(PFNGLUNIFORM1FVPROC, Uniform1fv)                             \
  X(PFNGLUNIFORM2FVPROC, Uniform2fv)                             \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv)                             \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                             \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
  X(PFNGLUNIFORM1IVPROC, Uniform1iv)                             \
  X(PFNGLUNIFORM2IVPROC, Uniform2iv)                             \
  X(PFNGLUNIFORM3IVPROC, Uniform3iv)                             \
  X(PFNGLUNIFORM4IVPROC, Uniform4iv)                             \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                 \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                 \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
  X(PFNGLVIEWPORTPROC, Viewport)

// Optional entry points. The OpenGL ES 3 core functions are resolved by name; the extension ones by the
// names and variants of ResolveGLESExtensionFunctions.
#define ORVEX_GL_OPTIONAL_FUNCTIONS(X)                                               \
  X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                                         \
  X(PFNGLGETACTIVEUNIFORMSIVPROC, GetActiveUniformsiv)                               \
  X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, GetActiveUniformBlockiv)                       \
  X(PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC, GetActiveUniformBlockName)                   \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                               \
  X(PFNGLPUSHGROUPMARKEREXTPROC, PushGroupMarker)                                    \
  X(PFNGLPOPGROUPMARKEREXTPROC, PopGroupMarker)                                      \
  X(PFNGLALPHAFUNCQCOMPROC, AlphaFuncQCOM)                                           \
  X(PFNGLDEBUGMESSAGECONTROLKHRPROC, DebugMessageControl)                            \
  X(PFNGLDEBUGMESSAGECALLBACKKHRPROC, DebugMessageCallback)                          \
  X(PFNGLQUERYCOUNTEREXTPROC, QueryCounter)                                          \
  X(PFNGLGETQUERYOBJECTUI64VEXTPROC, GetQueryObjectui64v)                            \
  X(PFNGLGENQUERIESPROC, GenQueries)                                                 \
  X(PFNGLDELETEQUERIESPROC, DeleteQueries)                                           \
  X(PFNGLBEGINQUERYPROC, BeginQuery)                                                 \
  X(PFNGLENDQUERYPROC, EndQuery)                                                     \
  X(PFNGLGETQUERYOBJECTUIVPROC, GetQueryObjectuiv)                                   \
  X(PFNGLGETPROGRAMBINARYOESPROC, GetProgramBinary)                                  \
  X(PFNGLPROGRAMBINARYOESPROC, ProgramBinary)                                        \
  X(PFNGLMAPBUFFERRANGEEXTPROC, MapBufferRange)                                      \
  X(PFNGLFLUSHMAPPEDBUFFERRANGEEXTPROC, FlushMappedBufferRange)                      \
  X(PFNGLUNMAPBUFFEROESPROC, UnmapBuffer)                                            \
  X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC, RenderbufferStorageMultisample)    \
  X(PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC, ResolveMultisampleFramebufferAPPLE) \
  X(PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEIMGPROC, FramebufferTexture2DMultisample)    \
  X(PFNGLDISCARDFRAMEBUFFEREXTPROC, DiscardFramebuffer)                              \
  X(PFNGLMAPBUFFEROESPROC, MapBuffer)                                                \
  X(PFNGLDRAWBUFFERSNVPROC, DrawBuffers)

// Core OpenGL ES 3 entry points (null on an OpenGL ES 2 device), resolved by ResolveGLES3CoreFunctions.
#define ORVEX_GL_ES3_FUNCTIONS(X)                                  \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                     \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                               \
  X(PFNGLINVALIDATEFRAMEBUFFERPROC, InvalidateFramebuffer)         \
  X(PFNGLTEXIMAGE3DPROC, TexImage3D)                               \
  X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, CompressedTexSubImage2D)     \
  X(PFNGLBEGINTRANSFORMFEEDBACKPROC, BeginTransformFeedback)       \
  X(PFNGLENDTRANSFORMFEEDBACKPROC, EndTransformFeedback)           \
  X(PFNGLTRANSFORMFEEDBACKVARYINGSPROC, TransformFeedbackVaryings) \
  X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)           \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                     \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                     \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)               \
  X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer)           \
  X(PFNGLGENTRANSFORMFEEDBACKSPROC, GenTransformFeedbacks)         \
  X(PFNGLBINDTRANSFORMFEEDBACKPROC, BindTransformFeedback)         \
  X(PFNGLDELETETRANSFORMFEEDBACKSPROC, DeleteTransformFeedbacks)   \
  X(PFNGLFLUSHPROC, Flush)

struct GLFunctions {
#define ORVEX_GL_DECLARE_ENTRY(type, name) type name = nullptr;
  ORVEX_GL_CORE_FUNCTIONS(ORVEX_GL_DECLARE_ENTRY)
  ORVEX_GL_OPTIONAL_FUNCTIONS(ORVEX_GL_DECLARE_ENTRY)
  ORVEX_GL_ES3_FUNCTIONS(ORVEX_GL_DECLARE_ENTRY)
#undef ORVEX_GL_DECLARE_ENTRY
};

// A byte offset into the bound buffer, in the pointer argument where GL takes one.
inline const uint8_t* GLBufferOffset(uintptr_t offset) {
  return reinterpret_cast<const uint8_t*>(
      offset);  // NOLINT(performance-no-int-to-ptr): GL's offset convention
}

// The process's table (one per process, as there is one device).
extern GLFunctions gGL;

// The entry point of a GL function by name, from the platform's GL context kit; null when it has none.
void* LookupGLFunction(const char* name);
// Resolves every core entry point by name (OpenGL ES 3 ones too when the context has them). False when a
// core OpenGL ES 2 entry point is missing.
bool ResolveGLCoreFunctions();
// Resolves the optional extension entry points by their names and name variants, and clears the three
// multisampling entries (multisample detection fills them).
void ResolveGLESExtensionFunctions();
// The core OpenGL ES 3 functions of ORVEX_GL_ES3_FUNCTIONS, and the core versions of the query, program
// binary, uniform block, buffer mapping, multisample storage and draw-buffer functions in the slots of
// their extension forms, so code shared with the OpenGL ES 2 device finds them there. False when a core
// function is missing.
bool ResolveGLES3CoreFunctions();
