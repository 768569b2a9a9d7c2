#pragma once

#include <cstdint>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
struct DeviceCaps;

// Creating the one graphics device at start-up, for the rendering API the shell selected.

// Creation flag bits: 1 threaded, 2 forwarded to the device, 4 create the real device directly, 8 a device
// in another process, 16 no worker thread.
enum GfxDeviceCreationFlags : int {
  kGfxCreateThreaded = 1,
  kGfxCreateForceRef = 2,
  kGfxCreateDirect = 4,
  kGfxCreateOutOfProcess = 8,
  kGfxCreateNoWorkerThread = 16
};

// Resets the threading request to automatic, creates the device for the shell's API choice (2 OpenGL ES 2,
// 3 OpenGL ES 3, 4 Metal) and installs it as the current device (also when it is null), then derives the
// image-effect support. Answers whether a device was created.
bool InitializeGfxDevice();
// The renderer kind of a shell API choice: 2 → 8, 3 → 11, 4 → 16, else 4 (none).
RendererKind RendererForRenderingApi(int api);
// The creation flags of a renderer under a threading request (0 automatic, 1 force threaded, 2 force
// direct) on a machine with `processors` processors, interactive or not.
int ComputeGfxDeviceCreationFlags(RendererKind renderer, int request, int processors, bool interactive);
// The client-creation entry: with the direct bit it only creates the real device; else a device client
// (threaded with bit 1) that owns the real device, its ring `queueSize` bytes (0: 8 MiB). A device in
// another process and a threaded client without a worker are refused (null), as is a real device that
// cannot run behind a client.
GfxDevice* CreateClientGfxDevice(RendererKind renderer, int flags, uint32_t queueSize = 0);
// The OpenGL ES 3 device draws into the context's own framebuffer through its default framebuffer record,
// entered once the device is current (a threaded client lends this thread the context for it).
void InstallDefaultFramebuffer(GfxDevice& device);
// 8 the OpenGL ES 2 device, 11 the OpenGL ES 3 device; 16 finds no Metal device on this platform: null.
GfxDevice* CreateRealGfxDevice(RendererKind renderer, bool forceRef);

void SetGfxThreadingRequest(int request);
int GetGfxThreadingRequest();

// Image effects need shader level 30, render textures, depth render textures, packed depth-stencil and
// 450 MB of memory (or an unknown amount).
void UpdateImageEffectSupport(DeviceCaps& caps);
// Empty: the device in use always meets the minimum.
std::string CheckGPUSupport(const DeviceCaps& caps);
