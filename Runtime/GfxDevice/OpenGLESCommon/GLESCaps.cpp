#include "Runtime/GfxDevice/OpenGLESCommon/GLESCaps.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLSLPrograms.h"
#include "Runtime/Platform/SystemInfo.h"

namespace {

// Filled on the rendering thread and kept for the process; a null answer is asked again next time.
std::string g_ExtensionString;
bool g_HasExtensionString = false;

const char* GLStringOr(GLenum name, const char* fallback) {
  const char* text = reinterpret_cast<const char*>(gGL.GetString(name));
  return text != nullptr ? text : fallback;
}

// "OpenGL ES 2.0 Mesa 22.3.6": the driver version is everything after the third word; "n/a" when the text
// is not in that form or has nothing after it.
std::string DriverVersionOf(const std::string& version) {
  std::istringstream words(version);
  std::string first, second, third;
  words >> first >> second >> third;
  if (first != "OpenGL" || second != "ES" || third.empty() || third[0] < '0' || third[0] > '9') return "n/a";
  const size_t thirdStart = version.find(third, version.find(second) + second.size());
  const size_t rest = version.find(' ', thirdStart);
  if (rest == std::string::npos || rest + 1 >= version.size()) return "n/a";
  return version.substr(rest + 1);
}

int SmallestPowerOfTwoNotBelow(int value) {
  int power = 1;
  while (power < value && power < (1 << 30))
    power <<= 1;
  return power;
}

int GetInteger(GLenum name) {
  GLint value = 0;
  gGL.GetIntegerv(name, &value);
  return value;
}

template <class Entry>
bool LookUp(Entry& entry, const char* name) {
  entry = reinterpret_cast<Entry>(LookupGLFunction(name));
  return entry != nullptr;
}

}  // namespace

bool QueryGLExtension(const char* name) {
  if (!g_HasExtensionString) {
    const char* extensions = reinterpret_cast<const char*>(gGL.GetString(GL_EXTENSIONS));
    if (extensions == nullptr) return false;
    g_ExtensionString = extensions;
    g_HasExtensionString = true;
  }
  if (name == nullptr || name[0] == '\0' || std::strchr(name, ' ') != nullptr) return false;
  const size_t length = std::strlen(name);
  for (size_t start = 0, found; (found = g_ExtensionString.find(name, start)) != std::string::npos;
       start = found + length) {
    const bool startsWord = found == start || g_ExtensionString[found - 1] == ' ';
    const size_t end = found + length;
    const bool endsWord = end == g_ExtensionString.size() || g_ExtensionString[end] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

void ResetGLExtensionCache() {
  g_ExtensionString.clear();
  g_HasExtensionString = false;
}

MultisampleSupport DetectMultisampleExtensions() {
  MultisampleSupport support;
  if (QueryGLExtension("GL_APPLE_framebuffer_multisample")) {
    const bool found = LookUp(gGL.RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE") &&
                       LookUp(gGL.ResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    if (found) {
      support.apple = true;
      support.maxSamplesQuery = GL_MAX_SAMPLES_APPLE;
    } else {
      gGL.RenderbufferStorageMultisample = nullptr;
      gGL.ResolveMultisampleFramebufferAPPLE = nullptr;
    }
  }
  const bool img = QueryGLExtension("GL_IMG_multisampled_render_to_texture");
  if (img || QueryGLExtension("GL_EXT_multisampled_render_to_texture")) {
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC storage = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEIMGPROC attach = nullptr;
    const bool found =
        LookUp(storage,
               img ? "glRenderbufferStorageMultisampleIMG" : "glRenderbufferStorageMultisampleEXT") &&
        LookUp(attach, img ? "glFramebufferTexture2DMultisampleIMG" : "glFramebufferTexture2DMultisampleEXT");
    if (found) {
      gGL.RenderbufferStorageMultisample = storage;
      gGL.FramebufferTexture2DMultisample = attach;
      support.renderToTexture = true;
      support.maxSamplesQuery = img ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES_EXT;
    }
  }
  return support;
}

void DetectRendererAndLimits(DeviceCaps& caps) {
  caps.vendorID = 0;
  caps.rendererID = 0;
  caps.rendererString = GLStringOr(GL_RENDERER, "<unknown>");
  caps.vendorString = GLStringOr(GL_VENDOR, "<unknown>");
  caps.driverString = GLStringOr(GL_VERSION, "<unknown>");
  caps.driverVersionString = DriverVersionOf(caps.driverString);
  caps.versionString = caps.driverString;
  caps.videoMemoryMB =
      static_cast<float>(SmallestPowerOfTwoNotBelow(SystemInfo::GetPhysicalMemoryMB())) / 4.0f;

  caps.maxVertexAttribs = GetInteger(GL_MAX_VERTEX_ATTRIBS);
  caps.maxVaryings = GetInteger(GL_MAX_VARYING_VECTORS);
  caps.maxVertexTextureUnits = GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);
  if (caps.maxSamplesQuery == 0) caps.maxSamplesQuery = GL_MAX_SAMPLES;
  if (caps.hasMSAA) caps.maxSamples = GetInteger(caps.maxSamplesQuery);

  const std::string& renderer = caps.rendererString;
  caps.isPowerVR = renderer.find("PowerVR") != std::string::npos;
  caps.isMali = renderer.find("Mali") != std::string::npos;
  caps.isAdreno = renderer.find("Adreno") != std::string::npos;
  caps.isTegra = renderer.find("Tegra") != std::string::npos;
  caps.isIntel = renderer.find("Intel") != std::string::npos;
  caps.isVivante = renderer.find("Vivante") != std::string::npos;
  // The engine's OpenGL ES path was written for one GPU family; its client-memory choices follow it.
  caps.isPowerVR = true;
  caps.clearOnLoad = true;

  caps.hasDebugMarkers = QueryGLExtension("GL_EXT_debug_marker") && gGL.PushGroupMarker != nullptr &&
                         gGL.PopGroupMarker != nullptr;
  caps.hasAlphaTestQCOM = QueryGLExtension("GL_QCOM_alpha_test") && gGL.AlphaFuncQCOM != nullptr;
  caps.hasDebugOutput = QueryGLExtension("GL_KHR_debug") && gGL.DebugMessageControl != nullptr &&
                        gGL.DebugMessageCallback != nullptr;
  caps.alwaysRespecifyBuffers = false;
  caps.forceBufferObjects = false;

  PrintfConsole("Renderer: %s\n", caps.rendererString.c_str());
  PrintfConsole("Vendor:   %s\n", caps.vendorString.c_str());
  PrintfConsole("Version:  %s\n", caps.versionString.c_str());
  if (const char* extensions = reinterpret_cast<const char*>(gGL.GetString(GL_EXTENSIONS)))
    PrintLongTextToConsole(extensions);
  else
    PrintfConsole("glGetString(GL_EXTENSIONS) - failure");
}

void InitGLES20CommonCaps(DeviceCaps& caps) {
  ResolveGLESExtensionFunctions();
  const MultisampleSupport multisample = DetectMultisampleExtensions();
  caps.hasAppleMSAA = multisample.apple;
  caps.hasRenderToTextureMSAA = multisample.renderToTexture;
  caps.maxSamplesQuery = multisample.maxSamplesQuery;
  caps.hasMSAA = caps.hasAppleMSAA || caps.hasRenderToTextureMSAA;
  DetectRendererAndLimits(caps);
  caps.halfFloatVertexType = GL_HALF_FLOAT_OES;
  caps.useProgramBinaryCache = QueryGLExtension("GL_OES_get_program_binary") && InitShaderCacheFolder(caps);
  caps.useUniformBlocks = false;
  caps.fragmentHighp = caps.isTegra || caps.isAdreno;
}
