#include "Runtime/GfxDevice/Setup/GfxDeviceSetup.h"

#include <atomic>
#include <memory>

#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Platform/SystemInfo.h"

namespace {

std::atomic<int> g_ThreadingRequest{0};

// Renderers that may run behind the threaded client: those outside {0, 1, 2, 6, 12, 13, 14}.
constexpr uint32_t kClientCapableMask = 0x7047;

bool IsInMask(int renderer) {
  return renderer >= 0 && renderer < 32 && (kClientCapableMask & (1u << renderer)) != 0;
}

}  // namespace

RendererKind RendererForRenderingApi(int api) {
  switch (api) {
    case 2:
      return kRendererGLES20;
    case 3:
      return kRendererGLES30;
    case 4:
      return kRendererMetal;
  }
  return kRendererNull;
}

int ComputeGfxDeviceCreationFlags(RendererKind renderer, int request, int processors, bool interactive) {
  const bool threaded = request == 1 || (request != 2 && processors > 1 && interactive);
  int flags = threaded ? kGfxCreateThreaded : 0;
  if (!IsInMask(renderer) || renderer == kRendererMetal || request == 0) flags |= kGfxCreateDirect;
  return flags;
}

GfxDevice* CreateRealGfxDevice(RendererKind renderer, bool) {
  if (renderer == kRendererGLES20) return CreateGLES20GfxDevice();
  if (renderer == kRendererGLES30) return CreateGLES30GfxDevice();
  // Null unless the shell has a Metal display (never on Linux outside tests).
  if (renderer == kRendererMetal) return CreateMetalGfxDevice();
  return nullptr;
}

GfxDevice* CreateClientGfxDevice(RendererKind renderer, int flags, uint32_t queueSize) {
  // The start-up's automatic request always sets the direct bit; the client is made on an explicit request.
  const bool forceRef = (flags & kGfxCreateForceRef) != 0;
  if ((flags & kGfxCreateDirect) != 0) return CreateRealGfxDevice(renderer, forceRef);
  if ((flags & (kGfxCreateOutOfProcess | kGfxCreateNoWorkerThread)) != 0) {
    ErrorString(
        "GfxDevice: a device in another process or a threaded device without a worker is not supported");
    return nullptr;
  }
  const bool threaded = (flags & kGfxCreateThreaded) != 0;
  PrintfConsole("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
  SetGfxThreadingMode(threaded ? 1 : 2);
  std::unique_ptr<GfxDevice> real(CreateRealGfxDevice(renderer, forceRef));
  if (dynamic_cast<GfxThreadableDevice*>(real.get()) == nullptr) {
    SetGfxThreadingMode(0);
    return nullptr;
  }
  std::unique_ptr<GfxThreadableDevice> threadable(static_cast<GfxThreadableDevice*>(real.release()));
  return new GfxDeviceClient(std::move(threadable), threaded,
                             queueSize != 0 ? queueSize : GfxStream::kDefaultRingSize);
}

void InstallDefaultFramebuffer(GfxDevice& device) {
  auto* client = dynamic_cast<GfxDeviceClient*>(&device);
  if (client != nullptr) client->AcquireThreadOwnership();
  InstallContextFramebufferGLES30();
  if (client != nullptr) client->ReleaseThreadOwnership();
}

void SetGfxThreadingRequest(int request) {
  g_ThreadingRequest.store(request, std::memory_order_relaxed);
}

int GetGfxThreadingRequest() {
  return g_ThreadingRequest.load(std::memory_order_relaxed);
}

bool InitializeGfxDevice() {
  SetGfxThreadingRequest(0);
  const int processors = SystemInfo::GetProcessorCount();
  const RendererKind renderer = RendererForRenderingApi(PlatformRenderingApi());
  const int flags =
      ComputeGfxDeviceCreationFlags(renderer, GetGfxThreadingRequest(), processors, IsInteractiveRun());
  GfxDevice* device = CreateClientGfxDevice(renderer, flags);
  SetGfxDevice(device);
  // The headless display's buffers are the context's own framebuffer; the display layer enters them as the
  // device's default framebuffer once the device is current.
  if (device != nullptr && renderer == kRendererGLES30) InstallDefaultFramebuffer(*device);
  UpdateImageEffectSupport(GetDeviceCaps());
  return device != nullptr;
}

void UpdateImageEffectSupport(DeviceCaps& caps) {
  constexpr int kDepthRenderTexture = 1;
  constexpr int kMinimumMemoryMB = 450;
  const int memory = SystemInfo::GetPhysicalMemoryMB();
  caps.hasImageEffects = caps.shaderCaps >= 30 && caps.hasRenderToTexture &&
                         caps.supportsRenderTextureFormat[kDepthRenderTexture] &&
                         caps.hasPackedDepthStencil && caps.hasDepthStencilTexture &&
                         (memory >= kMinimumMemoryMB || memory == 0);
}

std::string CheckGPUSupport(const DeviceCaps&) {
  return std::string();
}
