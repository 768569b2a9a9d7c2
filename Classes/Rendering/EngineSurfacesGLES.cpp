#include "Classes/Rendering/EngineSurfacesGLES.h"

namespace {

EngineSurfacesGLES* g_EngineSurfaces = nullptr;

}  // namespace

EngineSurfacesGLES* GetEngineSurfacesGLES() {
  return g_EngineSurfaces;
}

void SetEngineSurfacesGLES(EngineSurfacesGLES* surfaces) {
  g_EngineSurfaces = surfaces;
}
