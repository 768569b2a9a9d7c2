#pragma once

#include <functional>
#include <memory>

#include "Platform/Metal/MetalRecording.h"

// The shell's Metal surface: the device and command queue of the main display, its size, and the step that
// fetches the next drawable and hands it to the graphics device. Linux has no Metal, so there is none
// unless a harness installs one (tests drive the Metal device through it).
struct MetalDisplay {
  std::shared_ptr<mtl::Device> device;
  std::shared_ptr<mtl::CommandQueue> commandQueue;
  int width = 0;
  int height = 0;
  std::function<void()> startFrameRendering;
};

// Not owned; null removes it.
void InstallMetalDisplay(MetalDisplay* display);
MetalDisplay* GetMetalDisplay();
