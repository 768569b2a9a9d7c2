#include "Platform/Metal/MetalDisplay.h"

namespace {

MetalDisplay* g_Display = nullptr;

}  // namespace

void InstallMetalDisplay(MetalDisplay* display) {
  g_Display = display;
}

MetalDisplay* GetMetalDisplay() {
  return g_Display;
}
